// The diagnostic texts that the EXIF parser prints for the tags it meets but does not keep.
#pragma once

#include <cstdint>

enum class ExifIfdKind { Ifd0, Exif, Gps };

// The text for a tag of the given IFD's list ("EXIF_TAG_COMPRESSION untreated " and the like), or
// nullptr when the tag is not on that IFD's list.
const char* UntreatedTagText(ExifIfdKind ifd, uint16_t tag);
