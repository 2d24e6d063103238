// Runs the whole EXIF extraction over arbitrary bytes as a HEIC file, and serialises what it builds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "exif/ExifPtr.h"
#include "exif/HeicExif.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The extraction's diagnostic lines would only slow the run down.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ExifDataPtr exif(GetHeicExif(data, size));
    if (!exif) return 0;
    unsigned char* block = nullptr;
    unsigned int length = 0;
    exif_data_save_data(exif.get(), &block, &length);
    std::free(block);
    return 0;
}
