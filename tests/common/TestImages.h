// Small synthetic photos for the codec and image tests.
#pragma once

#include <QColorSpace>
#include <QImage>

#include <cmath>

// Smooth colour gradients with a little texture, like a photo, in Display P3 (an ICC profile that is not
// sRGB).
inline QImage PhotoLikeImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = 255 * x / std::max(1, width - 1);
            const int g = 255 * y / std::max(1, height - 1);
            const int b = static_cast<int>(127.5 + 100 * std::sin(x * 0.3) * std::cos(y * 0.2));
            row[x] = qRgb(r, g, b);
        }
    }
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    return image;
}
