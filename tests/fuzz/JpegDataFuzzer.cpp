// Parses arbitrary bytes as a JPEG's sections, reads their EXIF data and serialises them again.
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "jpeg/JpegData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) return 0;
    JpegData* data = JpegDataFromBytes(bytes, static_cast<std::uint32_t>(size));
    if (ExifData* exif = JpegDataGetExif(data)) exif_data_unref(exif);
    unsigned char* buffer = nullptr;
    std::uint32_t serializedSize = 0;
    JpegDataSerialize(data, &buffer, &serializedSize);
    std::free(buffer);
    JpegDataRelease(data);
    return 0;
}
