// The output types by their file extension ("SaveSuff").
#pragma once

#include "platform/ImageType.h"

#include <QString>

// "PNG", "BMP", "JPEG" (JPEG 2000) and "TIFF" name their types; "JPG" and any other value mean JPEG.
ImageType OutputImageType(const QString& saveSuff);

// True when the output type can carry the photo's EXIF data: only "JPG".
bool isExifEnabled(const QString& saveSuff);
