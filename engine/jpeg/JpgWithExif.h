// The JPEG with EXIF data of JpgAddExif written into a stream of the caller's, who names the file.
#pragma once

#include <cstdio>

#include <libexif/exif-data.h>

// Writes the JPEG at jpegPath to out with the EXIF data in an APP1 segment in place of its JFIF APP0 segment,
// as JpgAddExif does; false when the input is refused or a write fails.
bool WriteJpgWithExif(const char* jpegPath, ExifData* exif, FILE* out);
