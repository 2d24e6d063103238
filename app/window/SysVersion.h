// The operating-system text of the usage reports.
#pragma once

#include <QString>

inline constexpr char kOsReleasePath[] = "/etc/os-release";

// "Linux-" and the VERSION_ID of the os-release file ("Linux-12"); "Linux" when the file, the field or its
// value is missing.
QString GetSysVersion(const QString& osReleasePath = QString::fromLatin1(kOsReleasePath));
