// The container reader against libheif on every fixture and sample: the same items with the same types
// (as heif-info dumps its infe boxes) and the same metadata bytes (as heif_image_handle_get_metadata gives
// them); files whose container libheif refuses as broken are refused too.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include "HeifPtr.h"
#include "MakeHeifReader.h"
#include "TestPaths.h"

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

struct PipeClose {
    void operator()(FILE* pipe) const { pclose(pipe); }
};

// The infe boxes of heif-info's box dump, item ID -> item type. heif-info dumps the boxes also of files
// that libheif then refuses for what they mean (references, for instance).
ItemTypes DumpedItemTypes(const fs::path& file) {
    std::string quoted = "'";
    for (char c : file.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const std::string command = "heif-info -d " + quoted + "' 2>/dev/null";
    std::unique_ptr<FILE, PipeClose> pipe(popen(command.c_str(), "r"));
    if (!pipe) return {};
    std::string dump;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;) dump.append(chunk, n);
    pipe.reset();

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
    const fs::path wholeFileBroken[] = {
        ormilo::test::FixturePath("empty.heic"), ormilo::test::FixturePath("truncated.heic"),
        ormilo::test::FixturePath("jpeg_named.heic"), ormilo::test::SamplePath("ph_empty.heic"),
        ormilo::test::SamplePath("ph_truncated.heic")};
    for (const fs::path& file : wholeFileBroken) {
        if (!fs::exists(file)) continue;
        EXPECT_THROW(MakeHeifReader(file.string()), ContainerError) << file;
    }
    ORMILO_REQUIRE_SAMPLES();
    // Sound boxes, but an item whose extent runs past the end of the file.
    EXPECT_TRUE(RefusesFileOrAnItem(ormilo::test::SamplePath("lhfz_uaf_heif_context.h_117_1.heic")));
}

TEST(HeifReaderAgreementTest, CutsOfARealFileAreRefusedOrReadSafely) {
    ORMILO_REQUIRE_SAMPLES();
    std::ifstream input(ormilo::test::SamplePath("ph_L_exif_xmp_iptc.heic"), std::ios::binary);
    const std::string whole(std::istreambuf_iterator<char>(input), {});
    ASSERT_FALSE(whole.empty());
    // Every cut inside the boxes before the item data, then cuts through the data. Only a cut at the end of
    // a root box (ftyp ends at 28, meta at 534) leaves a well-formed file.
    for (size_t length = 0; length < whole.size(); length += length < 1024 ? 1 : 997) {
        std::istringstream cut(whole.substr(0, length));
        HevcImageFileReader reader;
        if (length == 28 || length == 534) {
            EXPECT_NO_THROW(reader.initialize(cut)) << "cut at " << length;
        } else {
            EXPECT_THROW(reader.initialize(cut), ContainerError) << "cut at " << length;
        }
    }
}
