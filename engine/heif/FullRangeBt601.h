// JPEG files (JFIF) hold full-range BT.601 YCbCr. Decoded HEIF planes may use another matrix (BT.709,
// BT.2020) or limited range (luma 16..235, chroma 16..240); this converts such 8-bit 4:2:0 planes in place.
#pragma once

#include <cstdint>

// How YCbCr samples relate to RGB: matrix_coefficients as ITU-T H.273 numbers them, and the range.
struct YCbCrCoding {
    uint16_t matrixCoefficients = 6;  // 1 BT.709, 2 unspecified, 5 BT.470BG, 6 BT.601, 9 BT.2020 non-constant
    bool fullRange = true;
};

struct MutablePlane {
    uint8_t* data = nullptr;
    int stride = 0;
};

// True when the samples already are what JFIF means: full range, with the BT.601 matrix, BT.470BG (the same
// coefficients) or an unspecified one.
bool IsFullRangeBt601(const YCbCrCoding& coding);

// Rewrites the planes of a width x height 4:2:0 image from coding to full-range BT.601. Matrices that are
// not a luma/colour-difference pair of weights (identity, constant luminance, ICtCp) are taken as BT.601,
// so that only their range is converted.
void ConvertToFullRangeBt601(const YCbCrCoding& coding, int width, int height, MutablePlane y,
                             MutablePlane cb, MutablePlane cr);
