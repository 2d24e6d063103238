// Writes a JPEG with the EXIF data in an APP1 segment in place of the input's JFIF APP0 segment.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "HeicExif.h"
#include "HeicExifAssert.h"
#include "PendingFile.h"

namespace {

// The input keeps its start-of-image marker and 18-byte JFIF APP0 segment before this offset.
constexpr long kInputBodyOffset = 20;
// The APP1 length field has 16 bits and counts itself.
constexpr unsigned kLargestSegmentBlock = 65533;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
struct FileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};

struct SavedBlock {
    std::unique_ptr<unsigned char, FreeDeleter> bytes;
    unsigned int length = 0;
};

SavedBlock SaveBlock(ExifData* exif) {
    unsigned char* exif_data = nullptr;
    unsigned int length = 0;
    exif_data_save_data(exif, &exif_data, &length);
    HEIC_EXIF_ASSERT(exif_data != NULL);
    return {std::unique_ptr<unsigned char, FreeDeleter>(exif_data), length};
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

struct InputJpeg {
    std::unique_ptr<unsigned char[]> bytes;
    long size = 0;
};

// The whole input, or no bytes when it cannot be opened, allocated or read whole.
InputJpeg ReadInput(const char* path) {
    std::unique_ptr<FILE, FileClose> file(std::fopen(path, "rb"));
    if (!file) return {};
    InputJpeg input;
    input.size = OpenFileSize(file.get());
    if (input.size <= 0) return {};
    input.bytes.reset(new (std::nothrow) unsigned char[static_cast<size_t>(input.size)]);
    if (!input.bytes || std::fread(input.bytes.get(), static_cast<size_t>(input.size), 1, file.get()) != 1)
        return {};
    return input;
}

// A JPEG that starts with its start-of-image marker and not with an EXIF segment.
bool IsPlainJpeg(const InputJpeg& input) {
    return input.size >= kInputBodyOffset && input.bytes[0] == 0xFF && input.bytes[1] == 0xD8 &&
           std::memcmp(input.bytes.get() + 6, "Exif", 4) != 0;
}

// One item of count bytes; an empty item counts as a failed write, as fwrite reports it.
bool WriteItem(FILE* out, const void* bytes, size_t count) { return std::fwrite(bytes, count, 1, out) == 1; }

bool WriteWithBlock(FILE* out, const InputJpeg& input, const SavedBlock& block) {
    static const unsigned char kStart[] = {0xFF, 0xD8, 0xFF, 0xE1};
    const unsigned segmentLength = block.length + 2;
    return WriteItem(out, kStart, sizeof kStart) &&
           std::fputc(static_cast<int>(segmentLength >> 8), out) != EOF &&
           std::fputc(static_cast<int>(segmentLength & 0xFF), out) != EOF &&
           WriteItem(out, block.bytes.get(), block.length) &&
           WriteItem(out, input.bytes.get() + kInputBodyOffset,
                     static_cast<size_t>(input.size - kInputBodyOffset));
}

}  // namespace

int JpgAddExif(const char* jpegPath, const char* outPath, ExifData* exif) {
    const SavedBlock block = SegmentBlock(exif);
    if (jpegPath == nullptr || outPath == nullptr) return 0;
    const InputJpeg input = ReadInput(jpegPath);
    if (!input.bytes || !IsPlainJpeg(input)) return 0;

    PendingFile output(outPath);
    if (!output.Open()) return 0;
    const bool written = block.bytes
                             ? WriteWithBlock(output.Stream(), input, block)
                             : WriteItem(output.Stream(), input.bytes.get(), static_cast<size_t>(input.size));
    return written && output.Commit() ? 1 : 0;
}
