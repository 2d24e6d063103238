// The photo's EXIF data on its way from a HEIC file into the JPEG output: found in the file's Exif item,
// parsed by the engine's own parser, rebuilt with libexif (a fixed choice of tags, Intel byte order) and
// handed to JpgAddExif, which writes it into the JPEG's APP1 segment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <libexif/exif-data.h>

#include "exif/HeicExifInfo.h"

class HevcImageFileReader;

// The rebuilt EXIF data of a HEIC file held in memory, or null when the file has no usable EXIF data.
// The caller receives the only reference and releases it with exif_data_unref.
ExifData* GetHeicExif(const void* bytes, size_t length);

// GetHeicExif of the regular file at path, mapped rather than read, so that only its container's metadata
// and its Exif item are brought into memory; null when it cannot be opened or mapped.
ExifData* GetHeicExifFromFile(const char* path);

// The size of an open file in bytes (its position is kept); -1 when it cannot be told.
long OpenFileSize(FILE* file);

// The steps of GetHeicExif.

// The Exif item's data from its first "Exif" 0 0 on, or an empty string when there is none.
std::string FindHeicExifBlock(HevcImageFileReader& reader, const uint32_t& contextId);

// The record parsed from block; Valid when the parse succeeded.
HeicExifInfo ExifInfoFromBlock(const std::string& block);
