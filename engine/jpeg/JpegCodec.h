// A libjpeg compressor or decompressor owned with its error record. libjpeg reports an error by calling
// error_exit, which must not return: JpegErrorExit jumps back to the recovery point that the caller set with
// setjmp(codec.error.recovery). The object is destroyed whatever state libjpeg was left in, created or not.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrorRecord {
    jpeg_error_mgr manager;
    std::jmp_buf recovery;
};

// Jumps back to the recovery point of the error record behind cinfo->err.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo);

template <class Struct, void (*Destroy)(Struct*)>
struct JpegCodec {
    JpegCodec() {
        cinfo.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = JpegErrorExit;
    }
    ~JpegCodec() { Destroy(&cinfo); }
    JpegCodec(const JpegCodec&) = delete;
    JpegCodec& operator=(const JpegCodec&) = delete;

    Struct cinfo{};
    JpegErrorRecord error{};
};

using JpegCompression = JpegCodec<jpeg_compress_struct, jpeg_destroy_compress>;
using JpegDecompression = JpegCodec<jpeg_decompress_struct, jpeg_destroy_decompress>;
