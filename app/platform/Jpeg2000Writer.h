// JPEG 2000 output: a JP2 file written through OpenJPEG, tile by tile.
#pragma once

#include <QByteArray>
#include <QImage>

struct Jpeg2000Settings {
    // Quality target of the single layer as peak signal-to-noise ratio in dB, reached by the irreversible 9/7
    // wavelet and rate allocation; 0 writes lossless (reversible 5/3 wavelet).
    float psnr = 0;
    // Edge of the square tiles the image is coded in; bounds the encoder's working memory.
    int tileSize = 1024;
};

// Encodes the image as a JP2 file: three components (one for grey images), 8 bits each, with the image's ICC
// profile in the colour box when it has one. False on failure.
bool EncodeJpeg2000(const QImage& image, const Jpeg2000Settings& settings, QByteArray& out);
