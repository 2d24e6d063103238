// The command line of ormilo-convert.
#pragma once

#include <QByteArrayList>
#include <QString>

#include <optional>

struct DriverOptions {
    QString type = QStringLiteral("JPG");  // "JPG", "PNG", "BMP", "JPEG" (JPEG 2000) or "TIFF"
    int scale = 100;                       // percent, a multiple of 10 from 10 to 100
    int quality = 100;                     // percent, a multiple of 10 from 10 to 100
    bool exif = true;                      // keep the photo's EXIF data in JPG output
    std::optional<QString> output;         // output folder; none: next to each source
    std::optional<QString> log;            // file for the engine's diagnostics; none: dropped
    bool help = false;
    QByteArrayList
        paths;  // as given, in the file-name encoding, so that a name that is not UTF-8 stays whole
};

// Why a name that is not UTF-8 is refused or fails: no QString can name its folder or file.
inline constexpr char kNameNotUtf8[] = "the name is not UTF-8";

// The options of the arguments (without the program name), as given in the file-name encoding, or nothing
// with error set for a usage error. A folder or file named by an option must have a UTF-8 name: a QString
// could only name another one.
std::optional<DriverOptions> ParseDriverOptions(const QByteArrayList& arguments, QString& error);

// The usage text, naming every option.
QString DriverUsage();
