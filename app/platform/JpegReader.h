// JPEG input through libjpeg-turbo, decoded straight into the pixel layout the caller works on, so that a
// large image is not converted once more on its way to an encoder.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

// Decodes a JPEG with one component into Format_Grayscale8 and one with three (YCbCr or RGB) into
// colourFormat, which is Format_RGB888 or Format_RGB32; the ICC profile is kept in colorSpace(). A null image
// on failure and for any other layout (CMYK) or format. Orientation 2 to 8 turns the image upright as it is
// decoded (as OrientUpright would after it), without a second image of the whole size.
QImage DecodeJpeg(QByteArrayView bytes, QImage::Format colourFormat, int orientation = 1);

// The width and height of a JPEG as its frame header stores them, read without decoding its pixels; an
// invalid size when the header cannot be read.
QSize JpegSize(QByteArrayView bytes);
