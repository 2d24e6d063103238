/*
 * Moves the absolute offsets inside a maker note when the rebuilt EXIF block places the note
 * elsewhere. RelocateMakerNote first has libexif save the data once, only to learn where the note
 * lands, then shifts the offsets in the entry's own bytes. The note keeps its size, so the
 * measured place still holds when the same data is saved again. OffsetFields checks the whole
 * layout before ShiftMakerNoteOffsets writes anything, so a note is either shifted completely or
 * left as it was.
 */
#include "exif/MakerNoteRelocation.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "exif/IfdEntry.h"

namespace {

constexpr size_t kEntrySize = 12;
constexpr size_t kExifHeaderSize = 6;
constexpr uint16_t kExifIfdPointer = 0x8769;
constexpr uint16_t kMakerNoteTag = 0x927C;

// Headers before the IFD of maker notes whose offsets count from the TIFF header.
struct MakerNoteHeader {
    const char* text;
    // Stored separately because the text contains zero bytes, at which strlen would stop.
    size_t size;
};
constexpr MakerNoteHeader kHeaders[] = {
    {"SONY DSC \0\0\0", 12},
    {"SONY CAM \0\0\0", 12},
    {"Panasonic\0\0\0", 12},
};

// Bytes per value of a TIFF type; 0 for a type this code does not know.
size_t TypeSize(uint16_t type) {
    switch (type) {
        case kTiffByte:
        case kTiffAscii:
        case kTiffSByte:
        case kTiffUndefined:
            return 1;
        case kTiffShort:
        case kTiffSShort:
            return 2;
        case kTiffLong:
        case kTiffSLong:
        case kTiffFloat:
        case 13:  // IFD
            return 4;
        case kTiffRational:
        case kTiffSRational:
        case kTiffDouble:
            return 8;
        default:
            // Makes OffsetFields reject the whole maker note, since the size of such a value
            // cannot be told.
            return 0;
    }
}

void WriteLong(uint8_t* p, uint32_t value, bool littleEndian) {
    // The value 0x01020304 puts 04 at p[0] when little-endian and at p[3] when big-endian.
    for (int i = 0; i < 4; ++i) p[littleEndian ? i : 3 - i] = static_cast<uint8_t>(value >> (8 * i));
}

size_t IfdStart(const std::string& makerNote) {
    for (const MakerNoteHeader& header : kHeaders)
        if (makerNote.size() >= header.size && std::memcmp(makerNote.data(), header.text, header.size) == 0)
            return header.size;
    // No known header: the IFD is then taken to begin at the first byte, and the checks in
    // OffsetFields decide whether that holds.
    return 0;
}

// The positions in the maker note of the value fields that hold offsets; none when the layout is not
// recognised.
std::optional<std::vector<size_t>> OffsetFields(const std::string& makerNote, uint32_t sourceOffset,
                                                bool littleEndian) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(makerNote.data());
    const size_t start = IfdStart(makerNote);
    if (makerNote.size() < start + 2) return std::nullopt;
    const size_t count = ReadShort(bytes + start, littleEndian);
    if (count == 0 || makerNote.size() < start + 2 + count * kEntrySize) return std::nullopt;
    std::vector<size_t> fields;
    for (size_t i = 0; i < count; ++i) {
        const IfdEntryHeader entry = ReadEntryHeader(bytes + start + 2 + i * kEntrySize, littleEndian);
        const size_t typeSize = TypeSize(entry.type);
        if (typeSize == 0) return std::nullopt;
        // Values of up to 4 bytes lie in the entry and have no offset to shift. The product is
        // 64-bit because a large count times 8 would wrap in 32 bits and look small.
        if (uint64_t{typeSize} * entry.count <= 4) continue;
        // Only where each value begins is checked: the record keeps the maker note without a trailing zero
        // byte, which a value may end with.
        if (entry.valueField < sourceOffset || entry.valueField - sourceOffset >= makerNote.size())
            return std::nullopt;
        // The value field is 8 bytes into its entry: after a 12-byte header, the first one is at
        // 12 + 2 + 0 + 8 = 22.
        fields.push_back(start + 2 + i * kEntrySize + 8);
    }
    if (fields.empty()) return std::nullopt;
    return fields;
}

// The value offset of the entry with the tag in the IFD at ifdOffset of a little-endian TIFF structure.
std::optional<uint32_t> EntryValue(const uint8_t* tiff, size_t length, uint32_t ifdOffset, uint16_t tag) {
    // The first test keeps the subtraction from wrapping below zero.
    if (ifdOffset > length || length - ifdOffset < 2) return std::nullopt;
    const size_t count = ReadShortLE(tiff + ifdOffset);
    // Whole entries that fit after the count: 30 bytes from the IFD on leave 28, room for 2
    // entries.
    if ((length - ifdOffset - 2) / kEntrySize < count) return std::nullopt;
    for (size_t i = 0; i < count; ++i) {
        const IfdEntryHeader entry = ReadEntryHeaderLE(tiff + ifdOffset + 2 + i * kEntrySize);
        if (entry.tag == tag) return entry.valueField;
    }
    return std::nullopt;
}

// exif_data_save_data hands over a malloc'ed buffer, so it must go back through free and not
// delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

}  // namespace

bool ShiftMakerNoteOffsets(std::string& makerNote, uint32_t sourceOffset, int64_t delta, bool littleEndian) {
    const std::optional<std::vector<size_t>> fields = OffsetFields(makerNote, sourceOffset, littleEndian);
    if (!fields) return false;
    auto* bytes = reinterpret_cast<uint8_t*>(makerNote.data());
    // A negative delta moves offsets down: a value at 1200 in a note that went from 1000 to 700
    // has delta -300 and becomes 900.
    for (size_t field : *fields)
        WriteLong(bytes + field, static_cast<uint32_t>(ReadLong(bytes + field, littleEndian) + delta),
                  littleEndian);
    return true;
}

std::optional<uint32_t> SavedMakerNoteOffset(const uint8_t* block, size_t length) {
    if (length < kExifHeaderSize + 8) return std::nullopt;
    const uint8_t* tiff = block + kExifHeaderSize;
    const size_t tiffLength = length - kExifHeaderSize;
    // EntryValue uses the little-endian readers, so a big-endian block yields no offset.
    if (std::memcmp(tiff, "II", 2) != 0) return std::nullopt;
    // Bytes 4 to 7 of the TIFF header hold the offset of IFD0, whose pointer entry leads to the
    // EXIF IFD.
    const std::optional<uint32_t> exifIfd =
        EntryValue(tiff, tiffLength, ReadLongLE(tiff + 4), kExifIfdPointer);
    if (!exifIfd) return std::nullopt;
    return EntryValue(tiff, tiffLength, *exifIfd, kMakerNoteTag);
}

void RelocateMakerNote(ExifData* exif, const HeicExifInfo& info) {
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_EXIF], EXIF_TAG_MAKER_NOTE);
    // A note of 4 bytes or fewer is saved inside its entry, where the value field is not an
    // offset.
    if (entry == nullptr || entry->size <= 4) return;
    unsigned char* saved = nullptr;
    unsigned int length = 0;
    exif_data_save_data(exif, &saved, &length);
    const std::unique_ptr<unsigned char, FreeDeleter> block(saved);
    // If the save gave no buffer, the length of 0 makes the lookup return before it touches the
    // pointer.
    const std::optional<uint32_t> savedOffset = SavedMakerNoteOffset(block.get(), block ? length : 0);
    if (!savedOffset || *savedOffset == info.MakerNoteOffset) return;
    std::string makerNote(reinterpret_cast<const char*>(entry->data), entry->size);
    // The note's bytes were copied unchanged, so its numbers keep the source's byte order whatever
    // order the saved block has. The widening to 64 bits lets the distance be negative.
    if (ShiftMakerNoteOffsets(makerNote, info.MakerNoteOffset, int64_t{*savedOffset} - info.MakerNoteOffset,
                              info.ByteAlign == 1))
        std::memcpy(entry->data, makerNote.data(), makerNote.size());
}
