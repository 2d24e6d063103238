// Base64Decode on any text: never reads past the length, and what it gives codes back to itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "usage/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    const std::string bytes = Base64Decode(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    if (bytes.size() > size / 4 * 3 + 2) std::abort();
    const std::string text = Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<uint32_t>(bytes.size()));
    if (Base64Decode(text.data(), static_cast<int32_t>(text.size())) != bytes) std::abort();
    return 0;
}
