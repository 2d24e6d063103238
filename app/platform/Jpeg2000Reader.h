// JPEG 2000 input (JP2 files and bare codestreams) through OpenJPEG.
#pragma once

#include <QByteArray>
#include <QImage>

// True when the bytes begin like a JP2 file or a JPEG 2000 codestream.
bool IsJpeg2000(const QByteArray& bytes);

// Decodes grey, grey with alpha, RGB or RGBA JPEG 2000 data to 8 bits per sample, the colour box's ICC
// profile kept in colorSpace(); a null image for anything else or on failure.
QImage DecodeJpeg2000(const QByteArray& bytes);
