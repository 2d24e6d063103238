// Shifting the offsets of maker notes that count from the TIFF header, and leaving every other layout alone.
#include "exif/MakerNoteRelocation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// TIFF offset at which the maker note stood in its source block. A stored offset of 830 then means
// byte 30 of the note.
constexpr uint32_t kSourceOffset = 800;

struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t valueField;
};

// Appends the low size bytes of value. For 0x0102 in two bytes, little-endian shifts by 0 then 8
// and gives 02 01; big-endian shifts by 8 then 0 and gives 01 02.
void Put(std::string& bytes, uint32_t value, int size, bool littleEndian) {
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>(value >> (8 * (littleEndian ? i : size - 1 - i)));
}

// A maker note: the header, an IFD of the entries, a zero next-IFD offset and 32 bytes of values.
std::string MakerNote(const std::string& header, const std::vector<Entry>& entries, bool littleEndian) {
    std::string bytes = header;
    Put(bytes, static_cast<uint32_t>(entries.size()), 2, littleEndian);
    for (const Entry& e : entries) {
        Put(bytes, e.tag, 2, littleEndian);
        Put(bytes, e.type, 2, littleEndian);
        Put(bytes, e.count, 4, littleEndian);
        Put(bytes, e.valueField, 4, littleEndian);
    }
    Put(bytes, 0, 4, littleEndian);
    return bytes + std::string(32, 'v');
}

const std::string kSony("SONY DSC \0\0\0", 12);

}  // namespace

TEST(MakerNoteRelocation, OffsetsFromTheTiffHeaderAreShifted) {
    for (bool littleEndian : {true, false}) {
        for (const std::string& header : {kSony, std::string("Panasonic\0\0\0", 12), std::string()}) {
            // TIFF offset of the first value byte: with a 12-byte header it is 800 + 12 + 2 + 36 +
            // 4 = 854. The 8 undefined bytes stand there and the rational follows at 862.
            const uint32_t values = kSourceOffset + static_cast<uint32_t>(header.size()) + 2 + 3 * 12 + 4;
            const std::vector<Entry> entries = {
                {0x0001, 7, 8, values},      // undefined bytes, out of line
                {0x0002, 3, 2, 0x00050006},  // two shorts in the value field
                {0x0003, 5, 1, values + 8},  // one rational, out of line
            };
            std::string note = MakerNote(header, entries, littleEndian);
            for (const int64_t delta : {int64_t{100}, int64_t{-50}}) {
                std::string shifted = note;
                ASSERT_TRUE(ShiftMakerNoteOffsets(shifted, kSourceOffset, delta, littleEndian)) << header;
                std::vector<Entry> moved = entries;
                moved[0].valueField = static_cast<uint32_t>(values + delta);
                moved[2].valueField = static_cast<uint32_t>(values + 8 + delta);
                // Comparing with a note rebuilt from the moved entries also shows that the header,
                // the inline shorts and the value bytes stay unchanged.
                EXPECT_EQ(shifted, MakerNote(header, moved, littleEndian)) << header << " " << delta;
            }
        }
    }
}

TEST(MakerNoteRelocation, OtherLayoutsAreLeftAsTheyAre) {
    // The unknown type points at 830, where the values really start, so only type 99 can cause the
    // refusal. An offset of 54 names the last 8 bytes of the 62-byte note when counted from the
    // note, but lies before 800 when counted from the TIFF header. The count bytes 40 00 claim 64
    // entries with none following.
    const struct {
        const char* name;
        std::string note;
    } cases[] = {
        // Offsets counted from the maker note itself, as the phones write them.
        {"offsets from the maker note", MakerNote(kSony, {{1, 7, 8, 54}}, true)},
        {"phone header",
         MakerNote(std::string("Apple iOS\0\0\1MM", 14), {{1, 7, 8, kSourceOffset + 60}}, false)},
        {"unknown type", MakerNote(kSony, {{1, 99, 8, kSourceOffset + 30}}, true)},
        {"value past the end", MakerNote(kSony, {{1, 7, 8, kSourceOffset + 4000}}, true)},
        {"values only in the value fields", MakerNote(kSony, {{1, 3, 2, 7}}, true)},
        {"no entries", MakerNote(kSony, {}, true)},
        {"entries past the end", kSony + std::string("\x40\x00", 2)},
        {"empty", std::string()},
    };
    for (const auto& c : cases) {
        std::string note = c.note;
        EXPECT_FALSE(ShiftMakerNoteOffsets(note, kSourceOffset, 100, true)) << c.name;
        EXPECT_EQ(note, c.note) << c.name;
    }
}

TEST(MakerNoteRelocation, SavedOffsetOfTheMakerNoteEntry) {
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* entry = exif_entry_new();
    entry->tag = EXIF_TAG_MAKER_NOTE;
    entry->format = EXIF_FORMAT_UNDEFINED;
    entry->components = entry->size = 16;
    // libexif frees the data together with the entry, so it must come from the C allocator.
    entry->data = static_cast<unsigned char*>(calloc(16, 1));
    std::memcpy(entry->data, "MAKERNOTEBYTES..", 16);
    exif_content_add_entry(exif->ifd[EXIF_IFD_EXIF], entry);
    // The content took its own reference when the entry was added; this drops the one from
    // exif_entry_new.
    exif_entry_unref(entry);
    unsigned char* block = nullptr;
    unsigned int length = 0;
    exif_data_save_data(exif, &block, &length);
    const std::optional<uint32_t> offset = SavedMakerNoteOffset(block, length);
    ASSERT_TRUE(offset.has_value());
    // The offset counts from the TIFF header, 6 bytes into the block. This check keeps the 16-byte
    // read below inside the block.
    ASSERT_LE(*offset + 6 + 16, length);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block) + 6 + *offset, 16), "MAKERNOTEBYTES..");
    for (unsigned int cut = 0; cut < 40; ++cut) SavedMakerNoteOffset(block, cut);  // never reads past
    // Ten bytes end in the middle of the 8-byte TIFF header, before the offset of IFD0, so there
    // is no IFD to follow.
    EXPECT_FALSE(SavedMakerNoteOffset(block, 10).has_value());
    free(block);
    exif_data_unref(exif);
}
