// An output file read for the preview: any of the five output types, a large one scaled down while it is
// read so that no photo is too big to show.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The image in the file, no larger than bounds (aspect kept); null when the file cannot be decoded.
QImage PreviewImage(const QString& path, const QSize& bounds);
