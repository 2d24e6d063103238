#include "heif/FullRangeBt601.h"

#include <algorithm>
#include <cmath>

namespace {

struct LumaWeights {
    double red;
    double blue;
};

constexpr LumaWeights kBt601{0.299, 0.114};

LumaWeights WeightsOf(uint16_t matrixCoefficients) {
    switch (matrixCoefficients) {
        case 1:
            return {0.2126, 0.0722};  // BT.709
        case 4:
            return {0.30, 0.11};  // FCC
        case 7:
            return {0.212, 0.087};  // SMPTE 240M
        case 9:
            return {0.2627, 0.0593};  // BT.2020 non-constant luminance
        default:
            return kBt601;
    }
}

// Luma Y and colour differences Pb, Pr (Y in 0..1, Pb and Pr in -0.5..0.5) expressed in other weights:
// y' = y + yFromPb * pb + yFromPr * pr, and pb', pr' from pb and pr alone (luma cancels out of them).
struct Conversion {
    double yFromPb, yFromPr;
    double pbFromPb, pbFromPr;
    double prFromPb, prFromPr;
};

Conversion Between(const LumaWeights& from, const LumaWeights& to) {
    // The RGB of (y, pb, pr), then the target's Y and colour differences of that RGB, for y = 0.
    auto convert = [&](double pb, double pr, double& y2, double& pb2, double& pr2) {
        const double r = 2 * (1 - from.red) * pr, b = 2 * (1 - from.blue) * pb;
        const double g = (-from.red * r - from.blue * b) / (1 - from.red - from.blue);
        y2 = to.red * r + (1 - to.red - to.blue) * g + to.blue * b;
        pb2 = (b - y2) / (2 * (1 - to.blue));
        pr2 = (r - y2) / (2 * (1 - to.red));
    };
    Conversion c{};
    convert(1, 0, c.yFromPb, c.pbFromPb, c.prFromPb);
    convert(0, 1, c.yFromPr, c.pbFromPr, c.prFromPr);
    return c;
}

uint8_t ToByte(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

bool IsFullRangeBt601(const YCbCrCoding& coding) {
    const uint16_t m = coding.matrixCoefficients;
    return coding.fullRange && (m == 2 || m == 5 || m == 6);
}

void ConvertToFullRangeBt601(const YCbCrCoding& coding, int width, int height, MutablePlane y,
                             MutablePlane cb, MutablePlane cr) {
    const Conversion c = Between(WeightsOf(coding.matrixCoefficients), kBt601);
    const double lumaOffset = coding.fullRange ? 0 : 16, lumaScale = coding.fullRange ? 255 : 219;
    const double chromaScale = coding.fullRange ? 255 : 224;
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;

    // Luma first, while the chroma planes still hold the source's colour differences.
    for (int row = 0; row < height; ++row) {
        uint8_t* luma = y.data + static_cast<size_t>(row) * y.stride;
        const uint8_t* blue = cb.data + static_cast<size_t>(row / 2) * cb.stride;
        const uint8_t* red = cr.data + static_cast<size_t>(row / 2) * cr.stride;
        for (int x = 0; x < width; ++x) {
            const double pb = (blue[x / 2] - 128) / chromaScale, pr = (red[x / 2] - 128) / chromaScale;
            const double value = (luma[x] - lumaOffset) / lumaScale + c.yFromPb * pb + c.yFromPr * pr;
            luma[x] = ToByte(255 * value);
        }
    }
    for (int row = 0; row < chromaHeight; ++row) {
        uint8_t* blue = cb.data + static_cast<size_t>(row) * cb.stride;
        uint8_t* red = cr.data + static_cast<size_t>(row) * cr.stride;
        for (int x = 0; x < chromaWidth; ++x) {
            const double pb = (blue[x] - 128) / chromaScale, pr = (red[x] - 128) / chromaScale;
            blue[x] = ToByte(128 + 255 * (c.pbFromPb * pb + c.pbFromPr * pr));
            red[x] = ToByte(128 + 255 * (c.prFromPb * pb + c.prFromPr * pr));
        }
    }
}
