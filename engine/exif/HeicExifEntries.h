// The entries of the rebuilt EXIF data, made with libexif from the parsed record.
#pragma once

#include <cstddef>
#include <cstdint>

#include <libexif/exif-data.h>

#include "exif/HeicExifInfo.h"

// The entry of tag in the IFD, made with libexif's default format and value for the tag when missing.
ExifEntry* InitExifEntryTag(ExifData* exif, ExifIfd ifd, ExifTag tag);

// A new zero-filled entry of size bytes and the format, added to the IFD; its component count is size.
ExifEntry* CreateExifEntryTag(ExifData* exif, ExifIfd ifd, ExifTag tag, size_t size, ExifFormat format);

// Adds the entries of the rebuilt EXIF data, in their fixed order, from the record.
void AddHeicExifEntries(ExifData* exif, const HeicExifInfo& info);

// Sets PixelXDimension and PixelYDimension of the rebuilt EXIF data to the size of the image it goes with, as
// that image is stored (before its Orientation turns it); the rest of the data stays as it is.
void SetPixelDimensions(ExifData* exif, uint32_t width, uint32_t height);
