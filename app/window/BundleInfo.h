// The application's name and version as the project declares them (CMake project()).
#pragma once

#include <QString>

inline QString BundleName() { return QStringLiteral(ORMILO_BUNDLE_NAME); }
inline QString BundleShortVersion() { return QStringLiteral(ORMILO_BUNDLE_VERSION); }
