#include "exif/HeicExif.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "base/MappedFile.h"
#include "exif/ExifPtr.h"
#include "exif/HeicExifEntries.h"
#include "container/HevcImageFileReader.h"
#include "exif/IfdEntry.h"
#include "exif/MakerNoteRelocation.h"
#include "exif/ParseExifBlock.h"
#include "qimo/Strings.h"

namespace {

constexpr char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};

// Steps 1 to 4 of GetHeicExif: any failure, a malformed container included, gives an invalid record.
HeicExifInfo ReadHeicExifInfo(const void* bytes, size_t length) {
    try {
        HevcImageFileReader reader;
        reader.initialize(bytes ? std::span(static_cast<const uint8_t*>(bytes), length)
                                : std::span<const uint8_t>());
        const std::string block =
            FindHeicExifBlock(reader, reader.getFileProperties().rootLevelMetaBoxContextId);
        return ExifInfoFromBlock(block);
    } catch (...) {
        return HeicExifInfo{};
    }
}

bool IsTiffHeader(const uint8_t* p) {
    return (p[0] == 'I' && p[1] == 'I' && p[2] == 42 && p[3] == 0) ||
           (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && p[3] == 42);
}

// The Exif block of an Exif item's data: from its first "Exif" 0 0 on. Items that hold the TIFF header
// without those six bytes (as libheif writes them) are found through their leading offset field, which
// counts from the end of that field, and get the six bytes put in front. Empty when neither is found.
std::string BlockFromItemData(const std::vector<uint8_t>& data) {
    const auto header = std::search(data.begin(), data.end(), std::begin(kExifHeader), std::end(kExifHeader));
    if (header != data.end()) return std::string(header, data.end());
    constexpr size_t kOffsetFieldSize = 4;
    if (data.size() < kOffsetFieldSize) return {};
    const uint64_t tiffStart = kOffsetFieldSize + ReadLongBE(data.data());
    if (tiffStart + 4 > data.size() || !IsTiffHeader(data.data() + tiffStart)) return {};
    return std::string(std::begin(kExifHeader), std::end(kExifHeader)) +
           std::string(data.begin() + static_cast<ptrdiff_t>(tiffStart), data.end());
}

}  // namespace

ExifData* GetHeicExif(const void* bytes, size_t length) {
    const HeicExifInfo info = ReadHeicExifInfo(bytes, length);
    if (!info.Valid) {
        std::fputs("获取Heic Exif信息失败!", stdout);
        return nullptr;
    }
    ExifDataPtr exif(exif_data_new());
    if (!exif) {
        std::fputs("创建libExif 对象失败!", stdout);
        return nullptr;
    }
    exif_data_set_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_data_type(exif.get(), EXIF_DATA_TYPE_COMPRESSED);
    exif_data_set_byte_order(exif.get(), EXIF_BYTE_ORDER_INTEL);
    AddHeicExifEntries(exif.get(), info);
    RelocateMakerNote(exif.get(), info);
    return exif.release();
}

ExifData* GetHeicExifFromFile(const char* path) {
    const MappedFile file(path);
    const std::span<const uint8_t> bytes = file.Bytes();
    return bytes.empty() ? nullptr : GetHeicExif(bytes.data(), bytes.size());
}

long OpenFileSize(FILE* file) {
    if (file == nullptr) return -1;
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file);
    std::fseek(file, position, SEEK_SET);
    return size;
}

std::string FindHeicExifBlock(HevcImageFileReader& reader, const uint32_t& contextId) {
    try {
        const auto& contexts = reader.getMetaBoxContexts();
        if (contexts.empty()) return {};
        const std::map<uint32_t, std::string> itemTypes = contexts.begin()->second.itemTypes;
        const auto exifItem = std::find_if(itemTypes.begin(), itemTypes.end(), [](const auto& item) {
            return Qimo::ToLower(item.second) == "exif";
        });
        if (exifItem == itemTypes.end()) return {};

        std::vector<uint8_t> data;
        reader.getItemData(contextId, exifItem->first, data);
        std::string block = BlockFromItemData(data);
        if (block.empty()) std::fputs("can not find \"EXIF\" \n", stdout);
        return block;
    } catch (...) {
        return {};
    }
}

HeicExifInfo ExifInfoFromBlock(const std::string& block) {
    HeicExifInfo parsed;
    bool valid = false;
    try {
        const auto length =
            static_cast<uint32_t>(std::min<size_t>(block.size(), std::numeric_limits<uint32_t>::max()));
        valid = ParseExifBlock(parsed, reinterpret_cast<const uint8_t*>(block.data()), length) == 0;
    } catch (...) {
        parsed.Clear();
    }
    // Returned as a temporary, so it is built in place: a move would leave Valid behind.
    return HeicExifInfo(std::move(parsed), valid);
}
