/*
 * Checks that references shared by several images are narrowed in place to one image, so that
 * libheif accepts a file it refused, and that the bytes stay untouched where this cannot be done.
 * PhoneLikeFile and SharedMattes build such files in memory, LibheifReads asks the library for its
 * verdict, and IrefSpan finds the only box that may change. Two tests run whole conversions
 * through OrmiloJpg, one on a fixture that can be narrowed and one on a fixture that keeps the
 * library's error.
 */
#include "heif/SharedReferenceRewrite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/HeifMuxer.h"
#include "heif/HeifPtr.h"
#include "heif/HeifRead.h"
#include "jpeg/JpegEncoder.h"
#include "common/JpegTestFile.h"
#include "heif/LibheifVersion.h"
#include "common/ScratchFolder.h"
#include "common/TestPaths.h"
#include "heif/heif_convert.h"

using namespace ormilo::fixtures;
using ormilo::test::FixturePath;
using ormilo::test::ScratchFolder;

namespace {

const Bytes kExifItem = {0, 0, 0, 6, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0};

// Images 1 (primary) and 2, mattes 3 to 3 + matteCount - 1 made of image 3, and Exif item 9.
MuxFile PhoneLikeFile(int matteCount, std::vector<MuxReference> references) {
    const std::vector<CodedImage> images = ReadCodedImages(FixturePath("three_images.heic"));
    MuxFile file;
    file.primary = 1;
    file.items = {ImageItem(1, images[0], false), ImageItem(2, images[1], true)};
    // Matte ids count up from 3, so matteCount may be 6 at most: a seventh matte would get id 9,
    // which belongs to the Exif item.
    for (int i = 0; i < matteCount; ++i) {
        MuxItem matte = ImageItem(static_cast<uint16_t>(3 + i), images[2], true);
        matte.properties.push_back({AuxiliaryType("urn:com:apple:photo:2020:aux:semanticskinmatte"), true});
        file.items.push_back(matte);
    }
    file.items.push_back({9, "Exif", false, {}, kExifItem, false});
    file.references = std::move(references);
    return file;
}

// Points the Exif item and each matte at images 1 and 2, so that every reference names the primary
// image and one more. The 'cdsc' entry comes first, and other tests replace it through index 0.
std::vector<MuxReference> SharedMattes(int matteCount) {
    std::vector<MuxReference> references = {{"cdsc", 9, {1, 2}}};
    for (int i = 0; i < matteCount; ++i) references.push_back({"auxl", static_cast<uint16_t>(3 + i), {1, 2}});
    return references;
}

// The context reads straight from bytes without a copy, so bytes must outlive it; here the context
// ends with the call. True means only that the container was accepted, as no image is decoded.
bool LibheifReads(const Bytes& bytes) {
    HeifContextPtr context(heif_context_alloc());
    return heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr)
               .code == heif_error_Ok;
}

// Offset and size of the root iref box.
std::pair<size_t, size_t> IrefSpan(const Bytes& file) {
    // A box starts with its size as four big-endian bytes and then its tag, so the box begins 4
    // bytes before the match. The first match in the file is taken, and the file must contain one.
    const uint8_t tag[] = {'i', 'r', 'e', 'f'};
    const auto found = std::search(file.begin(), file.end(), std::begin(tag), std::end(tag));
    const size_t offset = static_cast<size_t>(found - file.begin()) - 4;
    return {offset, static_cast<size_t>(file[offset]) << 24 | file[offset + 1] << 16 | file[offset + 2] << 8 |
                        file[offset + 3]};
}

}  // namespace

TEST(SharedReferenceRewrite, RecognisesTheThreeRefusals) {
    EXPECT_TRUE(IsSharedReferenceRefusal("Invalid input: Unspecified: Too many auxiliary image references"));
    EXPECT_TRUE(IsSharedReferenceRefusal("Invalid input: Unspecified: Too many thumbnail references"));
    EXPECT_TRUE(
        IsSharedReferenceRefusal("Invalid input: Unspecified: Metadata not correctly assigned to image"));
    // Another read error, or no message at all, does not count as such a refusal.
    EXPECT_FALSE(IsSharedReferenceRefusal("Invalid input: No 'meta' box"));
    EXPECT_FALSE(IsSharedReferenceRefusal(nullptr));
}

TEST(SharedReferenceRewrite, NarrowsEveryReferenceToThePrimaryInsideTheIrefOnly) {
    const Bytes original = WriteHeif(PhoneLikeFile(5, SharedMattes(5)));
    // The rewrite proves something only if the library refuses the original, so that is settled
    // first.
    ASSERT_FALSE(LibheifReads(original));
    Bytes rewritten = original;
    ASSERT_TRUE(RewriteSharedReferences(rewritten));
    // Nothing may move: positions stored elsewhere in the file stay right only if the size and the
    // bytes around the iref box are unchanged.
    ASSERT_EQ(rewritten.size(), original.size());
    const auto [offset, size] = IrefSpan(original);
    EXPECT_TRUE(
        std::equal(original.begin(), original.begin() + static_cast<long>(offset), rewritten.begin()));
    EXPECT_TRUE(std::equal(original.begin() + static_cast<long>(offset + size), original.end(),
                           rewritten.begin() + static_cast<long>(offset + size)));

    // libheif reads it, with the Exif block on the primary image and the five mattes as its auxiliary images.
    HeifContextPtr context(heif_context_alloc());
    ASSERT_EQ(
        heif_context_read_from_memory_without_copy(context.get(), rewritten.data(), rewritten.size(), nullptr)
            .code,
        heif_error_Ok);
    heif_image_handle* raw = nullptr;
    ASSERT_EQ(heif_context_get_primary_image_handle(context.get(), &raw).code, heif_error_Ok);
    const HeifHandlePtr primary(raw);
    EXPECT_EQ(heif_image_handle_get_width(primary.get()), 64);
    EXPECT_TRUE(Encoder::HasExifBlock(primary.get()));
    // The mattes must not turn up as images of their own, so the count leaves room for the primary
    // image alone.
    EXPECT_EQ(heif_context_get_number_of_top_level_images(context.get()), 1);
}

TEST(SharedReferenceRewrite, KeepsTheFirstImageWhenThePrimaryIsNoTarget) {
    std::vector<MuxReference> references = SharedMattes(6);
    // The Exif item now names images 2 and 3 but not the primary image 1, so there is no primary
    // target to keep and the first one listed, 2, has to stay.
    references[0] = {"cdsc", 9, {2, 3}};
    Bytes bytes = WriteHeif(PhoneLikeFile(6, references));
    ASSERT_TRUE(RewriteSharedReferences(bytes));
    const auto [offset, size] = IrefSpan(bytes);
    // The search below is confined to the iref box, so that equal bytes elsewhere cannot satisfy
    // it.
    const Bytes iref(bytes.begin() + static_cast<long>(offset),
                     bytes.begin() + static_cast<long>(offset + size));
    // A reference box with one target takes 4 bytes of size, 4 of tag and 2 each for the source
    // item, the count and the target, 14 in all. With two targets it took 16, so narrowing frees 2
    // bytes.
    const Bytes keptExif = {0, 0, 0, 14, 'c', 'd', 's', 'c', 0, 9, 0, 1, 0, 2};
    EXPECT_NE(std::search(iref.begin(), iref.end(), keptExif.begin(), keptExif.end()), iref.end());
}

TEST(SharedReferenceRewrite, LeavesTheBytesAloneWhenItCannotNarrowSafely) {
    auto withExtraIref = [] {
        MuxFile file = PhoneLikeFile(5, SharedMattes(5));
        // A second iref box of 12 bytes that holds no references. With two such boxes the rewrite
        // has to keep its hands off both.
        file.extraMetaBoxes.push_back({0, 0, 0, 12, 'i', 'r', 'e', 'f', 0, 0, 0, 0});
        return WriteHeif(file);
    };
    auto withWrongChildSize = [] {
        Bytes bytes = WriteHeif(PhoneLikeFile(5, SharedMattes(5)));
        // The first reference box follows the iref box's 8-byte header and its 4 bytes of version
        // and flags.
        const size_t child = IrefSpan(bytes).first + 12;
        bytes[child + 3] += 2;  // the first reference box claims two bytes more than its count gives
        return bytes;
    };
    std::vector<MuxReference> missingTarget = SharedMattes(5);
    missingTarget[0] = {"cdsc", 9, {1, 42}};
    std::vector<MuxReference> noImageTarget = SharedMattes(5);
    // The Exif item names itself: the target exists, but it is not an image.
    noImageTarget[0] = {"cdsc", 9, {9}};
    // Each narrowed reference frees 2 bytes, and a box needs at least 8 for its size and tag. Five
    // mattes and the Exif item free 6 * 2 = 12 bytes, which is enough; one matte and the Exif item
    // free only 4.
    const std::pair<const char*, Bytes> cases[] = {
        {"nothing refused", WriteHeif(PhoneLikeFile(5, {{"cdsc", 9, {1}}, {"auxl", 3, {1}}}))},
        {"too few freed bytes for a box", WriteHeif(PhoneLikeFile(1, SharedMattes(1)))},
        {"reference to a missing item", WriteHeif(PhoneLikeFile(5, missingTarget))},
        {"metadata for no image", WriteHeif(PhoneLikeFile(5, noImageTarget))},
        {"two iref boxes", withExtraIref()},
        {"reference box size off", withWrongChildSize()},
        {"not a container", Bytes(64, 0x41)},
    };
    for (const auto& [name, original] : cases) {
        Bytes bytes = original;
        EXPECT_FALSE(RewriteSharedReferences(bytes)) << name;
        // A false result promises unchanged bytes, so a rewrite that gives up half way must not
        // leave its first changes behind.
        EXPECT_EQ(bytes, original) << name;
    }
}

TEST(SharedReferenceRewrite, PhonePhotoConvertsWithItsExifAndTheSourceStaysAsItWas) {
    ScratchFolder folder;
    const std::string source = FixturePath("shared_references.heic");
    const Bytes before = ormilo::test::ReadBytes(source);
    std::vector<std::string> written;
    const std::string output = folder.File("temp.hevc");
    testing::internal::CaptureStdout();
    // The result is asserted only after the capture has ended, because a failed assertion leaves
    // the test at once and stdout would stay captured.
    const bool converted = OrmiloJpg(source.c_str(), output.c_str(), written, 90, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File contains 1 images\nWritten to " + output + "\n");
    ASSERT_TRUE(converted);
    EXPECT_THAT(written, testing::ElementsAre(output));
    const auto app1 = ormilo::test::SegmentsWithMarker(ormilo::test::ReadBytes(output), 0xE1);
    ASSERT_EQ(app1.size(), 1u);
    // The length 6 is given because the two zero bytes belong to the identifier and would
    // otherwise end the string early.
    EXPECT_EQ(std::string(app1[0].payload.begin(), app1[0].payload.begin() + 6), std::string("Exif\0\0", 6));
    EXPECT_EQ(ormilo::test::ReadBytes(source), before);
}

// What the minimal structure below would need: its 16-byte 'cdsc' box (Exif item 3 to images 1 and 2) as one
// box of count 1 with two spare bytes, or as a count of 2 naming the primary twice. libheif before 1.18
// refuses both, so such a file cannot be narrowed in place.
TEST(SharedReferenceRewrite, OldLibheifHasNoRoomForTwoFreedBytes) {
    if (!LibheifOlderThan(1, 18)) GTEST_SKIP() << "libheif 1.18 or later reads the file unchanged";
    const Bytes original = ormilo::test::ReadBytes(FixturePath("exif_for_two_images.heic"));
    const size_t child = IrefSpan(original).first + 12;
    // The layouts below are copied over exactly these 16 bytes, so the fixture is checked first.
    // Both keep the box size of 16, and nothing behind the box moves.
    ASSERT_EQ(
        Bytes(original.begin() + static_cast<long>(child), original.begin() + static_cast<long>(child) + 16),
        (Bytes{0, 0, 0, 16, 'c', 'd', 's', 'c', 0, 3, 0, 2, 0, 1, 0, 2}));
    const std::pair<const char*, Bytes> layouts[] = {
        {"count 1 and two spare bytes", {0, 0, 0, 16, 'c', 'd', 's', 'c', 0, 3, 0, 1, 0, 1, 0, 0}},
        {"the primary named twice", {0, 0, 0, 16, 'c', 'd', 's', 'c', 0, 3, 0, 2, 0, 1, 0, 1}},
    };
    for (const auto& [name, layout] : layouts) {
        Bytes bytes = original;
        std::copy(layout.begin(), layout.end(), bytes.begin() + static_cast<long>(child));
        EXPECT_FALSE(LibheifReads(bytes)) << name;
    }
}

// An Exif item whose one 'cdsc' reference names two images: narrowing frees two bytes, and libheif
// before 1.18 reads reference boxes by their target counts (a box's size field is not used to skip), so two
// spare bytes can be neither a box nor padding, and any second target, even the primary again, is refused.
// The file keeps the library's refusal.
TEST(SharedReferenceRewrite, UnfixableFileKeepsTheLibrarysRefusal) {
    ScratchFolder folder;
    const std::string source = FixturePath("exif_for_two_images.heic");
    std::vector<std::string> written;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OrmiloJpg(source.c_str(), folder.File("temp.hevc").c_str(), written, 90, false));
    // Only the start of the message is fixed; the rest of the library's wording is left open.
    EXPECT_THAT(
        testing::internal::GetCapturedStderr(),
        testing::StartsWith("Could not read HEIF/AVIF file: Invalid input: Unspecified: Metadata not"));
}
