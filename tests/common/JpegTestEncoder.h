// Writes small JPEG files for the engine tests: libjpeg-turbo's own output, baseline or progressive.
#pragma once

#include <filesystem>

#include "common/JpegTestFile.h"

namespace ormilo::test {

// A gradient encoded with libjpeg's defaults (SOI, the 18-byte JFIF APP0, tables, scan, EOI) at quality 85,
// with 1 (grey) or 3 (RGB) components.
Bytes EncodeTestJpeg(int width, int height, int components, bool progressive = false);

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace ormilo::test
