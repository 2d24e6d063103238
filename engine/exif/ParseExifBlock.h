// Parser of one Exif block ("Exif" 0 0 and a TIFF structure) into a HeicExifInfo record.
#pragma once

#include <cstdint>

#include "exif/HeicExifInfo.h"

// Result codes of ParseExifBlock besides 0 (success).
inline constexpr int kExifNoBlock = 1983;       // no block, under 6 bytes, or no "Exif" 0 0
inline constexpr int kExifBadByteOrder = 1984;  // byte order mark neither "II" nor "MM"
inline constexpr int kExifBadStructure = 1985;  // header too short, magic not 42, an IFD outside the block

// Walks IFD0, the EXIF IFD and the GPS IFD, each at most once, storing the record's tags into info (which
// the caller passes cleared) and printing one line on standard output for every other tag. Reads
// nothing outside the length bytes at block.
int ParseExifBlock(HeicExifInfo& info, const uint8_t* block, uint32_t length);
