// Grids whose tiles cannot cover their canvas are refused before decoding; grids that cover it, cropped or
// not, decode as before.
#include "heif/GridCoverage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/MappedFile.h"
#include "common/JpegTestFile.h"
#include "common/ScratchFolder.h"
#include "common/TestPaths.h"
#include "fixtures/HeifMuxer.h"
#include "heif/DerivedImageGuard.h"
#include "heif/heif_convert.h"

using ormilo::fixtures::GridDescription;
using ormilo::test::FixturePath;

TEST(GridCoverage, CanvasAgainstRowsColumnsAndTileSize) {
    // GridDescription takes rows, columns, canvas width and canvas height. Two columns of 64 reach
    // 128, so a canvas 129 wide is uncovered, while 8 columns of 512 reach 4096 and cover 4032
    // with a crop. A width of 70000 does not fit in 16 bits and forces the 32-bit form of the
    // fields. A description too short to read counts as not uncovered.
    const std::tuple<const char*, std::vector<uint8_t>, ImageExtents, bool> cases[] = {
        {"exactly covered", GridDescription(2, 2, 128, 128), {64, 64}, false},
        {"covered with a crop", GridDescription(2, 2, 100, 100), {64, 64}, false},
        {"phone photo", GridDescription(6, 8, 4032, 3024), {512, 512}, false},
        {"one column short", GridDescription(2, 2, 129, 128), {64, 64}, true},
        {"one row short", GridDescription(2, 2, 128, 129), {64, 64}, true},
        {"one tile, huge canvas", GridDescription(1, 1, 32000, 32000), {64, 64}, true},
        {"32-bit fields, uncovered", GridDescription(1, 1, 70000, 64), {64, 64}, true},
        {"32-bit fields, covered", GridDescription(1, 1, 70000, 64), {70000, 64}, false},
        {"cut inside the header", {0, 0, 0, 0, 0}, {64, 64}, false},
    };
    for (const auto& [name, description, tile, uncovered] : cases)
        EXPECT_EQ(GridLeavesCanvasUncovered(description, tile), uncovered) << name;
}

TEST(GridCoverage, GuardRefusesOnlyUncoveredGrids) {
    // The muxer numbers the tiles from 1 and gives the grid the next ID.
    const std::tuple<const char*, uint32_t, bool> cases[] = {
        {"grid_uncovered.heic", 2, true},
        {"grid_short_row.heic", 3, true},
        {"grid_cropped.heic", 5, false},
        {"grid_4032x3024.heic", 49, false},
    };
    // Since the grid comes right after its tiles, its ID is the tile count plus one: 48 tiles put
    // the grid of the 4032x3024 file at 49.
    for (const auto& [name, grid, refused] : cases) {
        const DerivedImageGuard guard(FixturePath(name).c_str());
        if (refused) {
            EXPECT_STREQ(guard.Refusal(grid), "Grid image's tiles cannot cover its canvas") << name;
        }
        // Walks over the tiles as well, because a bad grid must not get its tiles refused: they
        // are complete images that can be decoded by themselves.
        for (uint32_t id = 1; id <= grid; ++id) EXPECT_EQ(guard.Refuses(id), refused && id == grid) << name;
    }
}

// An overlay made from an uncovered grid, and an image whose alpha image is one, would decode it too.
TEST(GridCoverage, ImagesThatWouldDecodeAnUncoveredGridAreRefused) {
    using namespace ormilo::fixtures;
    const std::vector<CodedImage> images = ReadCodedImages(FixturePath("three_images.heic"));
    // Builds a grid of one row and one column that claims a 2048x2048 canvas, far more than its
    // single small tile can fill.
    const auto grid = [](uint16_t id) {
        return MuxItem{
            id,  "grid", true, {{ImageSpatialExtents(2048, 2048), false}}, GridDescription(1, 1, 2048, 2048),
            true};
    };
    MuxFile file;
    // The primary image is the overlay, which is itself sound and is refused just for what it is
    // made from.
    file.primary = 3;
    file.items = {ImageItem(1, images[0], true),
                  grid(2),
                  {3,
                   "iovl",
                   false,
                   {{ImageSpatialExtents(64, 64), false}},
                   OverlayDescription(64, 64, {{0, 0}}),
                   true},
                  ImageItem(4, images[0], false),
                  grid(5)};
    // Index 4 is the item with ID 5, the second grid. This property marks it as an alpha image,
    // and it has to be added before WriteHeif serialises the items.
    file.items[4].properties.push_back({AuxiliaryType("urn:mpeg:hevc:2015:auxid:1"), true});
    // Each reference runs from the first ID to the listed ones. Through dimg, overlay 3 needs grid
    // 2, and through auxl, grid 5 is the alpha of image 4. Refusal therefore spreads from 2 to 3
    // and from 5 to 4, while item 1, a plain tile, stays usable.
    file.references = {{"dimg", 2, {1}}, {"dimg", 3, {2}}, {"dimg", 5, {1}}, {"auxl", 5, {4}}};
    const Bytes bytes = WriteHeif(file);
    const std::map<uint32_t, const char*> refused = DerivedImageRefusals(bytes, false);
    std::vector<uint32_t> ids;
    // The map iterates in ascending key order, so the IDs can be compared as a fixed sequence.
    for (const auto& [id, reason] : refused) ids.push_back(id);
    EXPECT_THAT(ids, testing::ElementsAre(2, 3, 4, 5));
}

TEST(GridCoverage, UncoveredGridIsADecodingFailureOfThatImage) {
    for (const char* name : {"grid_uncovered.heic", "grid_short_row.heic"}) {
        ormilo::test::ScratchFolder folder;
        const std::string output = folder.File("temp.hevc");
        std::vector<std::string> written;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(OrmiloJpg(FixturePath(name).c_str(), output.c_str(), written, 90, false)) << name;
        testing::internal::GetCapturedStdout();
        // The 0 is the position of the image in the file, counted from zero. The text after it is
        // the refusal reason given by the guard.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Could not decode image: 0: Grid image's tiles cannot cover its canvas\n");
        // The path is listed although decoding failed, so an entry in the list does not prove that
        // the file exists; the empty folder below shows that it does not.
        EXPECT_THAT(written, testing::ElementsAre(output));
        EXPECT_EQ(folder.EntryCount(), 0u) << name;
    }
}

TEST(GridCoverage, CoveredGridsDecodeAsBefore) {
    // The sizes are those of the canvas, not of the tile area, so a decode that skipped the crop
    // would fail here.
    const std::tuple<const char*, int, int> cases[] = {
        {"grid_cropped.heic", 100, 100},
        {"grid_4032x3024.heic", 4032, 3024},
    };
    for (const auto& [name, width, height] : cases) {
        ormilo::test::ScratchFolder folder;
        const std::string output = folder.File("temp.hevc");
        std::vector<std::string> written;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(OrmiloJpg(FixturePath(name).c_str(), output.c_str(), written, 90, false)) << name;
        testing::internal::GetCapturedStdout();
        const ormilo::test::DecodedJpeg decoded =
            ormilo::test::DecodeJpeg(ormilo::test::ReadBytes(output), JCS_RGB);
        ASSERT_TRUE(decoded.ok) << name;
        EXPECT_EQ(decoded.width, width) << name;
        EXPECT_EQ(decoded.height, height) << name;
    }
}

// Every real photo, grids of phones included, is left to the decoder.
TEST(GridCoverage, SamplesAreNotRefused) {
    ORMILO_REQUIRE_SAMPLES();
    for (const char* name : {"vips_heic-orientation-6.heic", "vips_Example1.heic", "ph_pug.heic",
                             "ph_L_exif_xmp_iptc.heic", "nconf_C004.heic", "nconf_C006.heic",
                             "nconf_MIAF002.heic", "nconf_MIAF007.heic", "lh_rainbow-451x461.heic"}) {
        const MappedFile file(ormilo::test::SamplePath(name).c_str());
        // The check reads just the container structure and decodes nothing; an empty map means
        // that no item was refused.
        EXPECT_TRUE(DerivedImageRefusals(file.Bytes(), true).empty()) << name;
    }
}
