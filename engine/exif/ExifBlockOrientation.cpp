/*
 * Finds the TIFF data inside a HEIF Exif block, puts it behind a fresh "Exif" header in a
 * temporary buffer and lets libexif parse that copy. The failures it checks for end in 1, the
 * value for an upright image.
 */
#include "exif/ExifBlockOrientation.h"

#include "base/ByteOrder.h"
#include "exif/ExifPtr.h"

#include <cstring>
#include <vector>

namespace {

constexpr char kExifHeader[] = "Exif\0\0";
// Six, not sizeof: the literal's own terminating zero is a seventh byte.
constexpr std::size_t kExifHeaderSize = 6;

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* prefix, std::size_t prefixSize) {
    return size >= prefixSize && std::memcmp(data, prefix, prefixSize) == 0;
}

int OrientationOf(ExifData* exif) {
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // The format and size are checked first because exif_get_short reads two bytes from
    // entry->data.
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2) return 1;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    return value >= 1 && value <= 8 ? value : 1;
}

}  // namespace

int ExifBlockOrientation(const std::uint8_t* block, std::size_t size) {
    if (size < 4) return 1;
    const std::uint64_t offset = LoadUInt(block, 4, ByteOrder::Big);
    // Subtracting from size, already known to be at least 4, cannot wrap. With size 20 and offset
    // 6, the TIFF data starts at byte 10 and has 10 bytes.
    if (offset > size - 4) return 1;
    const std::uint8_t* tiff = block + 4 + offset;
    std::size_t tiffSize = size - 4 - offset;
    // Some writers point the offset at the "Exif\0\0" header rather than past it.
    if (StartsWith(tiff, tiffSize, kExifHeader, kExifHeaderSize)) {
        tiff += kExifHeaderSize;
        tiffSize -= kExifHeaderSize;
    }
    // libexif reads an EXIF block only behind its "Exif\0\0" header.
    std::vector<std::uint8_t> exifBlock(kExifHeader, kExifHeader + kExifHeaderSize);
    exifBlock.insert(exifBlock.end(), tiff, tiff + tiffSize);
    const ExifDataPtr exif(
        exif_data_new_from_data(exifBlock.data(), static_cast<unsigned int>(exifBlock.size())));
    return exif ? OrientationOf(exif.get()) : 1;
}
