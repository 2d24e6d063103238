// Box headers of the ISO base media file format (ISO/IEC 14496-12): 32-bit and 64-bit sizes, size 0 meaning
// "to the end of the enclosing range", the extended type of "uuid" boxes, and the full-box version and flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ByteRange.h"
#include "container/ContainerError.h"

struct IsoBox {
    std::string type;   // the four-character code
    size_t offset = 0;  // where the box starts, from the start of the whole buffer
    size_t size = 0;    // header and content
    ByteRange content;  // everything after the header
};

struct FullBoxHeader {
    uint8_t version = 0;
    uint32_t flags = 0;
};

// Reads the box that starts at the range's position and moves the range past it. Throws ContainerError
// when the header is cut off, the size is smaller than the header, or the box runs past the range.
IsoBox ReadIsoBox(ByteRange& range);

// Reads the version byte and the 24 flag bits that open the content of a full box.
FullBoxHeader ReadFullBoxHeader(ByteRange& content);
