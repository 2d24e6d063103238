// Pixel comparisons between two images of the same size, over R, G and B.
#pragma once

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Differences are in 8-bit steps from 0 to 255; 256 in both fields marks images that could not be
// compared.
struct PixelDifference {
    int largest = 0;
    double mean = 0;
};

inline PixelDifference ComparePixels(const QImage& first, const QImage& second) {
    const QImage a = first.convertToFormat(QImage::Format_RGB888);
    const QImage b = second.convertToFormat(QImage::Format_RGB888);
    PixelDifference difference;
    if (a.size() != b.size() || a.isNull()) return {256, 256};
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Rows are fetched one by one because QImage pads them to four bytes. One channel off by 6
        // in a 2x1 image gives largest 6 and mean 6 / 6 = 1.
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int i = 0; i < a.width() * 3; ++i) {
            const int d = std::abs(p[i] - q[i]);
            difference.largest = std::max(difference.largest, d);
            sum += d;
        }
    }
    difference.mean = sum / (double(a.width()) * a.height() * 3);
    return difference;
}
