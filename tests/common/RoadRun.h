// Runs one row through the conversion road and records what it reported.
#pragma once

#include "road/ConversionRoad.h"

#include <QString>
#include <QStringList>

#include <string>

namespace ormilo::test {

struct RowOutcome {
    int saved = 0;
    QStringList outputs;   // done, in order
    QStringList failures;  // failure keys, in order
    QStringList reasons;   // the system's reason of each failure, or empty
    int readyImages = 0;
};

RowOutcome ConvertPath(const QString& heicPath, const ConversionSettings& settings);

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace ormilo::test
