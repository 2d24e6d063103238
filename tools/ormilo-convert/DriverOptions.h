// The command line of ormilo-convert.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct DriverOptions {
    QString type = QStringLiteral("JPG");  // "JPG", "PNG", "BMP", "JPEG" (JPEG 2000) or "TIFF"
    int scale = 100;                       // percent, a multiple of 10 from 10 to 100
    int quality = 100;                     // percent, a multiple of 10 from 10 to 100
    bool exif = true;                      // keep the photo's EXIF data in JPG output
    std::optional<QString> output;         // output folder; none: next to each source
    std::optional<QString> log;            // file for the engine's diagnostics; none: dropped
    bool help = false;
    QStringList paths;
};

// The options of the arguments (without the program name), or nothing with error set for a usage error.
std::optional<DriverOptions> ParseDriverOptions(const QStringList& arguments, QString& error);

// The usage text, naming every option.
QString DriverUsage();
