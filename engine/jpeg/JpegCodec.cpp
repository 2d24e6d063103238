/*
 * Leaves libjpeg on a fatal error by longjmp.
 */
#include "jpeg/JpegCodec.h"

void JpegErrorExit(j_common_ptr cinfo) {
    // The cast holds only while manager is JpegErrorRecord's first member.
    auto* record = reinterpret_cast<JpegErrorRecord*>(cinfo->err);
    std::longjmp(record->recovery, 1);
}
