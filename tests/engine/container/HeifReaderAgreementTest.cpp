// The container reader against libheif on every fixture and sample: the same items with the same types
// (as heif-info dumps its infe boxes) and the same metadata bytes (as heif_image_handle_get_metadata gives
// them); files whose container libheif refuses as broken are refused too.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include "heif/HeifPtr.h"
#include "container/MakeHeifReader.h"
#include "common/CommandOutput.h"
#include "common/TestPaths.h"
#include "base/MappedFile.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using ItemTypes = std::map<uint32_t, std::string>;

namespace {

void AddHeicFiles(const fs::path& folder, std::vector<fs::path>& files) {
    if (!fs::is_directory(folder)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".heic") files.push_back(entry.path());
}

std::vector<fs::path> ContainerFiles() {
    std::vector<fs::path> files;
    AddHeicFiles(ormilo::test::FixturePath(""), files);
    AddHeicFiles(ORMILO_SAMPLES_DIR, files);
    std::sort(files.begin(), files.end());
    return files;
}

std::string WholeFile(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadRegularFile(path.c_str());
    return std::string(bytes.begin(), bytes.end());
}

// The infe boxes of heif-info's box dump, item ID -> item type. heif-info dumps the boxes also of files
// that libheif then refuses for what they mean (references, for instance).
ItemTypes DumpedItemTypes(const fs::path& file) {
    std::string quoted = "'";
    for (char c : file.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const std::string command = "heif-info -d " + quoted + "' 2>/dev/null";
    const std::string dump = ormilo::test::CommandOutput(command);

    ItemTypes types;
    std::istringstream lines(dump);
    std::optional<uint32_t> itemId;
    bool inInfe = false;
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of("| "));
        if (line.starts_with("Box: ")) inInfe = line.starts_with("Box: infe");
        if (!inInfe) continue;
        if (line.starts_with("item_ID: ")) itemId = static_cast<uint32_t>(std::stoul(line.substr(9)));
        if (line.starts_with("item_type: ") && itemId) types[*itemId] = line.substr(11);
    }
    return types;
}

struct MetadataBlock {
    std::string type;
    Bytes bytes;
};

// The metadata blocks of every top-level image, by item ID; nothing when libheif refuses the file.
std::optional<std::map<uint32_t, MetadataBlock>> LibheifMetadata(const fs::path& file) {
    HeifContextPtr context(heif_context_alloc());
    if (heif_context_read_from_file(context.get(), file.c_str(), nullptr).code != heif_error_Ok)
        return std::nullopt;
    std::vector<heif_item_id> images(heif_context_get_number_of_top_level_images(context.get()));
    heif_context_get_list_of_top_level_image_IDs(context.get(), images.data(),
                                                 static_cast<int>(images.size()));
    std::map<uint32_t, MetadataBlock> blocks;
    for (heif_item_id image : images) {
        heif_image_handle* raw = nullptr;
        if (heif_context_get_image_handle(context.get(), image, &raw).code != heif_error_Ok)
            return std::nullopt;
        HeifHandlePtr handle(raw);
        std::vector<heif_item_id> ids(heif_image_handle_get_number_of_metadata_blocks(handle.get(), nullptr));
        heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), nullptr, ids.data(),
                                                         static_cast<int>(ids.size()));
        for (heif_item_id id : ids) {
            MetadataBlock block{heif_image_handle_get_metadata_type(handle.get(), id),
                                Bytes(heif_image_handle_get_metadata_size(handle.get(), id))};
            if (heif_image_handle_get_metadata(handle.get(), id, block.bytes.data()).code != heif_error_Ok)
                return std::nullopt;
            blocks[id] = std::move(block);
        }
    }
    return blocks;
}

// True when the reader refuses the file or one of its located items.
bool RefusesFileOrAnItem(const fs::path& file) {
    try {
        const auto reader = MakeHeifReader(file.string());
        Bytes data;
        for (const auto& [contextId, context] : reader->getMetaBoxContexts())
            for (const auto& [itemId, location] : context.itemLocations)
                reader->getItemData(contextId, itemId, data);
    } catch (const ContainerError&) {
        return true;
    }
    return false;
}

}  // namespace

TEST(HeifReaderAgreementTest, SameItemsAndMetadataAsLibheif) {
    if (!ormilo::test::SamplesPresent()) std::printf("note: samples absent, checking the fixtures only\n");
    const std::vector<fs::path> files = ContainerFiles();
    if (files.empty()) GTEST_SKIP() << "no fixtures and no samples found";
    int compared = 0;
    int blocks = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const auto metadata = LibheifMetadata(file);
        std::unique_ptr<HevcImageFileReader> reader;
        try {
            reader = MakeHeifReader(file.string());
        } catch (const ContainerError& e) {
            EXPECT_FALSE(metadata) << "libheif reads the file, the reader refuses it: " << e.what();
            continue;
        }
        ASSERT_EQ(reader->getMetaBoxContexts().size(), 1u);
        const uint32_t contextId = reader->getFileProperties().rootLevelMetaBoxContextId;
        const MetaBoxContext& context = reader->getMetaBoxContexts().at(contextId);
        EXPECT_EQ(context.itemTypes, DumpedItemTypes(file));
        if (!metadata) continue;
        for (const auto& [itemId, block] : *metadata) {
            SCOPED_TRACE(itemId);
            EXPECT_EQ(context.itemTypes.at(itemId), block.type);
            Bytes data;
            reader->getItemData(contextId, itemId, data);
            EXPECT_EQ(data, block.bytes);
            ++blocks;
        }
        ++compared;
    }
    std::printf("compared %d of %zu files and %d metadata blocks with libheif\n", compared, files.size(),
                blocks);
    EXPECT_GT(compared, 0);
}

TEST(HeifReaderAgreementTest, RefusesBrokenFiles) {
    const fs::path notHeif[] = {ormilo::test::FixturePath("empty.heic"),
                                ormilo::test::FixturePath("jpeg_named.heic"),
                                ormilo::test::SamplePath("ph_empty.heic")};
    for (const fs::path& file : notHeif) {
        if (!fs::exists(file)) continue;
        EXPECT_THROW(MakeHeifReader(file.string()), ContainerError) << file;
    }
    // Whole meta boxes, but items that lie past the end of the file.
    const fs::path itemsMissing[] = {ormilo::test::FixturePath("truncated.heic"),
                                     ormilo::test::SamplePath("ph_truncated.heic"),
                                     ormilo::test::SamplePath("lhfz_uaf_heif_context.h_117_1.heic")};
    for (const fs::path& file : itemsMissing) {
        if (!fs::exists(file)) continue;
        EXPECT_TRUE(RefusesFileOrAnItem(file)) << file;
    }
}

// libheif reads a file whose meta box is whole and whose last root box the end of the file cuts off.
TEST(HeifReaderAgreementTest, TrailingDamageIsToleratedAsLibheifToleratesIt) {
    ORMILO_REQUIRE_SAMPLES();
    const std::string whole = WholeFile(ormilo::test::SamplePath("ph_L_exif_xmp_iptc.heic"));
    ASSERT_FALSE(whole.empty());
    // One byte and three bytes of padding, and a free box of 64 bytes cut off after 12 of them.
    const std::string tails[] = {std::string(1, '\0'), std::string(3, '\0'),
                                 std::string("\0\0\0@free1234", 12)};
    for (const std::string& tail : tails) {
        const std::string file = whole + tail;
        SCOPED_TRACE(file.size());
        HeifContextPtr context(heif_context_alloc());
        ASSERT_EQ(
            heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr).code,
            heif_error_Ok);
        std::istringstream input(file);
        const auto reader = MakeHeifReader(input);
        std::istringstream original(whole);
        EXPECT_EQ(reader->getMetaBoxContexts().at(0).itemTypes,
                  MakeHeifReader(original)->getMetaBoxContexts().at(0).itemTypes);
    }
}

TEST(HeifReaderAgreementTest, CutsOfARealFileAreRefusedOrReadSafely) {
    ORMILO_REQUIRE_SAMPLES();
    const std::string whole = WholeFile(ormilo::test::SamplePath("ph_L_exif_xmp_iptc.heic"));
    ASSERT_FALSE(whole.empty());
    std::istringstream wholeInput(whole);
    const auto wholeReader = MakeHeifReader(wholeInput);
    const MetaBoxContext& wholeContext = wholeReader->getMetaBoxContexts().at(0);
    // ftyp ends at 28 and meta at 534: a cut before the end of meta is refused (except right after ftyp,
    // which leaves a file without items); a later cut keeps every item, and an item's data is either
    // refused or the same as in the whole file.
    for (size_t length = 0; length < whole.size(); length += length < 1024 ? 1 : 997) {
        SCOPED_TRACE(length);
        std::istringstream cut(whole.substr(0, length));
        HevcImageFileReader reader;
        if (length < 534 && length != 28) {
            EXPECT_THROW(reader.initialize(cut), ContainerError);
            continue;
        }
        ASSERT_NO_THROW(reader.initialize(cut));
        if (length == 28) continue;
        const MetaBoxContext& context = reader.getMetaBoxContexts().at(0);
        EXPECT_EQ(context.itemTypes, wholeContext.itemTypes);
        for (const auto& [itemId, location] : context.itemLocations) {
            Bytes data, wholeData;
            wholeReader->getItemData(0, itemId, wholeData);
            try {
                reader.getItemData(0, itemId, data);
                EXPECT_EQ(data, wholeData) << "item " << itemId;
            } catch (const ContainerError&) {
                // the item lies, in part, past the cut
            }
        }
    }
}
