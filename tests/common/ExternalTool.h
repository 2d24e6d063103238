// Running the independent command-line oracles (ImageMagick, exiftool, OpenJPEG's and libtiff's tools).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "common/ToolRun.h"

using ormilo::test::RunTool;
using ormilo::test::ToolResult;

// The file's pixels as ImageMagick decodes them, 8-bit RGB; a null image when it cannot.
inline QImage DecodeWithImageMagick(const QString& path, int width, int height) {
    const ToolResult result = RunTool("convert", {path, "-depth", "8", "rgb:-"});
    if (result.exitCode != 0 || result.output.size() != qsizetype(width) * height * 3) return {};
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        std::copy_n(result.output.constData() + qsizetype(y) * width * 3, width * 3, image.scanLine(y));
    return image;
}

// The ICC profile embedded in the file, as exiftool extracts it; empty when there is none.
inline QByteArray IccProfileByExiftool(const QString& path) {
    return RunTool("exiftool", {"-b", "-icc_profile", path}).output;
}
