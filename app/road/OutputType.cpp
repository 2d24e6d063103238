/*
 * Suffixes are compared exactly, letter case included: "png" gives JPEG, the fallback, yet
 * isExifEnabled is false for it, since it accepts only "JPG".
 */
#include "road/OutputType.h"

ImageType OutputImageType(const QString& saveSuff) {
    if (saveSuff == QLatin1String("PNG")) return ImageType::Png;
    if (saveSuff == QLatin1String("BMP")) return ImageType::Bmp;
    if (saveSuff == QLatin1String("JPEG")) return ImageType::Jpeg2000;
    if (saveSuff == QLatin1String("TIFF")) return ImageType::Tiff;
    return ImageType::Jpg;
}

bool isExifEnabled(const QString& saveSuff) { return saveSuff == QLatin1String("JPG"); }
