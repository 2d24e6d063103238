// The settings each output type is written with, chosen from size and time on a 12-megapixel photo
// (README, "Output types"; bench/EncoderSettingsBench.cpp measures them).
#pragma once

#include "platform/Jpeg2000Writer.h"
#include "platform/QtImageWriter.h"

inline QtWriterSettings JpegSettings(int quality) { return {"jpeg", quality}; }

// zlib level 1 with libpng's adaptive filters (Qt sets level (100 - quality) * 9 / 91).
inline constexpr QtWriterSettings kPngSettings{"png", 80};

inline constexpr QtWriterSettings kBmpSettings{"bmp"};

// Uncompressed.
inline constexpr QtWriterSettings kTiffSettings{"tiff", -1, 0};

// Lossy at a 50 dB target (about 48 dB reached): a quarter of the lossless size, no visible loss.
inline constexpr Jpeg2000Settings kJpeg2000Settings{50, 1024};
