// Maker notes whose IFD value offsets count from the TIFF header (cameras of several makers write them so)
// point at their values only while the maker note lies where it lay in the source. The rebuilt block puts it
// elsewhere, so those offsets are shifted by the distance it moved. Maker notes whose offsets count from the
// maker note itself (the phones') and layouts that are not recognised are copied as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <libexif/exif-data.h>

#include "exif/HeicExifInfo.h"

// Shifts by delta the out-of-line value offsets of the maker note's IFD, which lay at sourceOffset from the
// TIFF header, in the source's byte order. Recognised layouts: an IFD after a known header ("SONY DSC ",
// "SONY CAM ", "Panasonic") or at the start, that fits in the maker note, whose entries have known types and
// whose out-of-line values all begin inside the maker note when counted from the TIFF header. False, changing
// nothing, for any other layout.
bool ShiftMakerNoteOffsets(std::string& makerNote, uint32_t sourceOffset, int64_t delta, bool littleEndian);

// The value offset, from the TIFF header, of the EXIF IFD's MakerNote entry in a block as libexif saves it
// ("Exif" 0 0, then the TIFF structure); none when the block holds no such entry.
std::optional<uint32_t> SavedMakerNoteOffset(const uint8_t* block, size_t length);

// Shifts the offsets of the rebuilt data's MakerNote entry, built from info, by the distance between the
// maker note's place in the source and its place in the block that libexif saves from exif.
void RelocateMakerNote(ExifData* exif, const HeicExifInfo& info);
