// Feeds arbitrary bytes to the Exif block parser as one block.
#include <cstdint>
#include <cstdio>

#include "exif/ParseExifBlock.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The parser's diagnostic lines would only slow the run down.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HeicExifInfo info;
    ParseExifBlock(info, data, static_cast<uint32_t>(size));
    return 0;
}
