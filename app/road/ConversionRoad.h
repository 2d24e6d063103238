// The conversion of one table row: a HEIC source becomes one output file per top-level image, of the chosen
// type, scaled, upright, named and written whole into the output folder. Shared by the window's worker thread
// and the command-line driver; it touches no widget and reports every outcome through callbacks.
#pragma once

#include <QString>

#include <functional>
#include <optional>

// Failure keys of a row; their texts come from the string tables.
inline constexpr char kPathNotFile[] = "PathNotFile";
inline constexpr char kConversionFailure[] = "ConversionFailure";
inline constexpr char kFileNotThereTitle[] = "FileNotThereTitle";
inline constexpr char kSaveFileFailure[] = "SaveFileFailure";
// All of them, for what must show any one.
inline constexpr const char* kRowFailureKeys[] = {kPathNotFile, kConversionFailure, kFileNotThereTitle,
                                                  kSaveFileFailure};

// What one run fixes for all of its rows.
struct ConversionSettings {
    QString SaveSuff = QStringLiteral("JPG");  // "JPG", "PNG", "BMP", "JPEG" (JPEG 2000) or "TIFF"
    double ImageZooming = 1.0;                 // output scale, 0.1 to 1.0
    int nQuality = 100;               // JPEG quality of the intermediate and of the final JPG, 10 to 100
    bool bExif = false;               // carry the photo's EXIF data into JPG output
    std::optional<QString> SavePath;  // output folder; none: each source's own folder
    QString CachePath;                // folder of the intermediate files, used by one run at a time
};

// The fields of a row that its conversion reads.
struct RowSource {
    QString HeicPath;
    QString FileName;          // the source name up to its first "."
    QString OriginalFilePath;  // the folder that holds the source
};

// The row source for a HEIC path.
RowSource MakeRowSource(const QString& heicPath);

// How a row reports its progress; each callback is optional.
struct RowCallbacks {
    // An output file has been written whole at this path.
    std::function<void(const QString& outputPath)> done;
    // The row, or one of its files, failed with this key; reason is the system's, or empty.
    std::function<void(const char* key, const QString& reason)> failed;
    // An image of the row is ready for its output; what is left is naming, encoding and writing.
    std::function<void()> imageReady;
    // True for an output path that must not be written (a file written earlier in the same run); the road
    // then waits for a new stamp.
    std::function<bool(const QString& outputPath)> outputTaken;
};

// Converts the row and returns the number of output files written. Every failure is reported through
// callbacks.failed and the road goes on with the next file of the row. No exception leaves it.
int ConvertRow(const RowSource& row, const ConversionSettings& settings, const RowCallbacks& callbacks);
