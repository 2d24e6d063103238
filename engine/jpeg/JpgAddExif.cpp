// Writes a JPEG with the EXIF data in an APP1 segment in place of the input's JFIF APP0 segment.
#include "jpeg/JpgAddExif.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/ByteOrder.h"
#include "base/CHandle.h"
#include "base/MappedFile.h"
#include "exif/HeicExifAssert.h"
#include "io/PendingFile.h"
#include "jpeg/JpgWithExif.h"

namespace {

// The input keeps its start-of-image marker and 18-byte JFIF APP0 segment before this offset.
constexpr size_t kInputBodyOffset = 20;
// The APP1 length field has 16 bits and counts itself.
constexpr unsigned kLargestSegmentBlock = 65533;

struct SavedBlock {
    MallocPtr<unsigned char> bytes;
    unsigned int length = 0;
};

SavedBlock SaveBlock(ExifData* exif) {
    unsigned char* exif_data = nullptr;
    unsigned int length = 0;
    exif_data_save_data(exif, &exif_data, &length);
    HEIC_EXIF_ASSERT(exif_data != NULL);
    return {MallocPtr<unsigned char>(exif_data), length};
}

// The block without the EXIF IFD's maker note, which leaves the caller's data as it was.
SavedBlock SaveBlockWithoutMakerNote(ExifData* exif) {
    ExifContent* ifd = exif->ifd[EXIF_IFD_EXIF];
    ExifEntry* makerNote = exif_content_get_entry(ifd, EXIF_TAG_MAKER_NOTE);
    if (makerNote == nullptr) return SaveBlock(exif);
    exif_entry_ref(makerNote);
    exif_content_remove_entry(ifd, makerNote);
    SavedBlock block = SaveBlock(exif);
    exif_content_add_entry(ifd, makerNote);
    exif_entry_unref(makerNote);
    return block;
}

// The block that fits one APP1 segment: whole, or reduced; no bytes when even the reduced one is too long.
SavedBlock SegmentBlock(ExifData* exif) {
    SavedBlock block = SaveBlock(exif);
    if (block.length <= kLargestSegmentBlock) return block;
    block = SaveBlockWithoutMakerNote(exif);
    if (block.length <= kLargestSegmentBlock) return block;
    return {};
}

// A JPEG that starts with its start-of-image marker and not with an EXIF segment.
bool IsPlainJpeg(const std::vector<uint8_t>& input) {
    return input.size() >= kInputBodyOffset && input[0] == 0xFF && input[1] == 0xD8 &&
           std::memcmp(input.data() + 6, "Exif", 4) != 0;
}

// One item of count bytes; an empty item counts as a failed write, as fwrite reports it.
bool WriteItem(FILE* out, const void* bytes, size_t count) { return std::fwrite(bytes, count, 1, out) == 1; }

bool WriteWithBlock(FILE* out, const std::vector<uint8_t>& input, const SavedBlock& block) {
    unsigned char start[] = {0xFF, 0xD8, 0xFF, 0xE1, 0, 0};  // SOI, APP1 and its length
    StoreUInt(start + 4, block.length + 2, 2, ByteOrder::Big);
    return WriteItem(out, start, sizeof start) && WriteItem(out, block.bytes.get(), block.length) &&
           WriteItem(out, input.data() + kInputBodyOffset, input.size() - kInputBodyOffset);
}

// The input JPEG written to out with the block, or whole when there is none; false when the input is
// refused or a write fails.
bool WriteWithBlock(const char* jpegPath, const SavedBlock& block, FILE* out) {
    if (out == nullptr) return false;
    const std::vector<uint8_t> input = ReadRegularFile(jpegPath);
    if (!IsPlainJpeg(input)) return false;
    return block.bytes ? WriteWithBlock(out, input, block) : WriteItem(out, input.data(), input.size());
}

}  // namespace

int JpgAddExif(const char* jpegPath, const char* outPath, ExifData* exif) {
    const SavedBlock block = SegmentBlock(exif);
    if (jpegPath == nullptr || outPath == nullptr) return 0;
    PendingFile output(outPath);
    return output.Open() && WriteWithBlock(jpegPath, block, output.Stream()) && output.Commit() ? 1 : 0;
}

bool WriteJpgWithExif(const char* jpegPath, ExifData* exif, FILE* out) {
    const SavedBlock block = SegmentBlock(exif);
    return jpegPath != nullptr && WriteWithBlock(jpegPath, block, out);
}
