// Copying out a buffer that a C library allocated with malloc (libexif, libjpeg's memory destination).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/CHandle.h"

namespace ormilo::test {

// The size bytes of buffer, which is freed; empty for a null buffer.
inline std::vector<uint8_t> TakeBuffer(unsigned char* buffer, size_t size) {
    const MallocPtr<unsigned char> owned(buffer);
    return buffer ? std::vector<uint8_t>(buffer, buffer + size) : std::vector<uint8_t>();
}

}  // namespace ormilo::test
