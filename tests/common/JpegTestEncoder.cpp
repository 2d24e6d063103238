/*
 * Compresses a computed pattern into a memory buffer with libjpeg, and writes byte arrays to disk.
 * The same arguments give the same pixels, so tests need no stored pictures.
 */
#include "common/JpegTestEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "common/TakeBuffer.h"
#include "jpeg/JpegCodec.h"

namespace ormilo::test {

Bytes EncodeTestJpeg(int width, int height, int components, bool progressive) {
    JpegCompression codec;
    // A failure is a broken test: libjpeg's own error exit ends the process.
    jpeg_std_error(&codec.error.manager);
    jpeg_compress_struct& compress = codec.cinfo;
    jpeg_create_compress(&compress);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself; buffer and size are final once
    // jpeg_finish_compress has run.
    jpeg_mem_dest(&compress, &buffer, &size);
    compress.image_width = width;
    compress.image_height = height;
    compress.input_components = components;
    compress.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // The defaults depend on in_color_space, so that is set before; quality and progression adjust
    // the defaults and come after.
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 85, TRUE);
    if (progressive) jpeg_simple_progression(&compress);
    jpeg_start_compress(&compress, TRUE);
    Bytes row(static_cast<size_t>(width) * components);
    for (int y = 0; y < height; ++y) {
        // x counts bytes, not pixels, so in RGB the channels of a pixel differ by 7. Values wrap:
        // x = 40, y = 0 gives 280 & 0xFF = 24.
        for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<JSAMPLE>((x * 7 + y * 13) & 0xFF);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&compress, rows, 1);
    }
    jpeg_finish_compress(&compress);
    return TakeBuffer(buffer, size);
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace ormilo::test
