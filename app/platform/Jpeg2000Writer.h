// JPEG 2000 output: a JP2 file written through OpenJPEG, tile by tile.
#pragma once

#include <QByteArray>
#include <QImage>

struct Jpeg2000Settings {
    // Compression ratio of the single quality layer against the raw 8-bit samples; 0 writes lossless
    // (reversible 5/3 wavelet), anything else lossy (irreversible 9/7 wavelet).
    float rate = 0;
    // Edge of the square tiles the image is coded in; bounds the encoder's working memory.
    int tileSize = 1024;
};

// Encodes the image as a JP2 file: three components (one for grey images), 8 bits each, with the image's ICC
// profile in the colour box when it has one. False on failure.
bool EncodeJpeg2000(const QImage& image, const Jpeg2000Settings& settings, QByteArray& out);
