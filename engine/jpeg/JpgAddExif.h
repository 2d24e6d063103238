// Writing the photo's EXIF data into the intermediate JPEG.
#pragma once

#include <libexif/exif-data.h>

// Writes outPath as the JPEG at jpegPath with exif serialised into an APP1 segment in place of the
// input's 18-byte JFIF APP0 segment. The output appears under its name only when written whole.
// A block too long for one segment is written without the maker note, and the JPEG is written without
// EXIF when even that is too long. 1 when the output was written, 0 otherwise.
int JpgAddExif(const char* jpegPath, const char* outPath, ExifData* exif);
