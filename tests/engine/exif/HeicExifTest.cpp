/*
 * Checks how EXIF data is taken out of a HEIC container and rebuilt as libexif data. The container
 * tests assemble small HEIF files in memory, pass them to GetHeicExif and compare both the
 * returned entries and the text printed to stdout, since failures are told apart by that text. The
 * RebuiltExif tests skip the container: they fill a HeicExifInfo record, turn it into entries and
 * read those back by IFD and numeric tag. The remaining tests cover the steps in between (finding
 * the block, parsing it, creating entries) and reading from files on disk. Values are decoded in
 * Intel byte order throughout.
 */
#include "exif/HeicExif.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <libexif/exif-utils.h>

#include "common/BoxBytes.h"
#include "common/ExifBlockBuilder.h"
#include "common/JpegTestFile.h"
#include "exif/ExifPtr.h"
#include "exif/HeicExifEntries.h"
#include "container/HevcImageFileReader.h"
#include "common/ScratchFolder.h"
#include "common/TestPaths.h"

namespace {

using boxbytes::Bytes;
using ormilo::test::ExifBlockBuilder;
using ormilo::test::TiffEntry;

// The text ends without a newline, and the tests compare it byte for byte with what was printed,
// so a change of wording or of source encoding shows up as a failure.
const char kNoExif[] = "获取Heic Exif信息失败!";

// A HEIF file whose meta box holds the items (ID, type, data) in its idat.
struct Item {
    uint32_t id;
    std::string type;
    Bytes data;
};

// Each item gets one extent that points into the shared idat. Items keep the order in which they
// are passed, which need not be the order of their IDs.
Bytes HeifWithItems(const std::vector<Item>& items) {
    std::vector<Bytes> entries;
    std::vector<boxbytes::Location> locations;
    Bytes idat;
    for (const Item& item : items) {
        entries.push_back(boxbytes::ItemInfoEntry(item.id, item.type));
        // Construction method 1 makes the extent's offset count from the start of the idat data.
        // It is taken before the item's bytes are appended, so it marks their start: items of 3
        // and 10 bytes get offsets 0 and 3.
        locations.push_back({item.id, 1, 0, {{idat.size(), item.data.size()}}});
        idat.insert(idat.end(), item.data.begin(), item.data.end());
    }
    // The idat has to stay the last box: the tests that truncate or damage a file count back from
    // its end and rely on the last item's data being there, with the item locations directly
    // before the idat.
    return boxbytes::Join(
        {boxbytes::FileType(),
         boxbytes::Meta({boxbytes::Handler(), boxbytes::ItemInfo(entries), boxbytes::ItemLocations(locations),
                         boxbytes::Box("idat", idat)})});
}

// The usual Exif item data: a 32-bit offset field of 6, then the block.
Bytes ExifItemData(const std::vector<uint8_t>& block, const Bytes& prefix = {0, 0, 0, 6}) {
    return boxbytes::Join({prefix, Bytes(block.begin(), block.end())});
}

// Tag 271 is Make and tag 274 is Orientation, here 6. Make lets a test tell which of several
// blocks was used.
std::vector<uint8_t> BlockWithMake(const std::string& make) {
    return ExifBlockBuilder(true).Ifd0({TiffEntry::Ascii(271, make), TiffEntry::Short(274, {6})}).Build();
}

// The printed text is kept beside the data so that a test can also require silence on success.
struct Extracted {
    ExifDataPtr exif;
    std::string printed;
};

// An empty file reaches GetHeicExif with size 0. The capture is closed before returning, because
// googletest allows only one stdout capture at a time and callers may start another.
Extracted Extract(const Bytes& file) {
    Extracted result;
    testing::internal::CaptureStdout();
    result.exif.reset(GetHeicExif(file.data(), file.size()));
    result.printed = testing::internal::GetCapturedStdout();
    return result;
}

// Gives null when the IFD lacks the tag, which the tests use to assert absence. The entry belongs
// to the ExifData, so it must not be used after that is freed.
ExifEntry* Entry(ExifData* exif, ExifIfd ifd, unsigned tag) {
    return exif_content_get_entry(exif->ifd[ifd], static_cast<ExifTag>(tag));
}

// Takes all bytes of the entry, a closing NUL included, so "Cam" stored as an ASCII value compares
// equal only to the four bytes "Cam\0".
std::string Text(const ExifEntry* entry) {
    return std::string(reinterpret_cast<char*>(entry->data), entry->size);
}

// A rational is two 32-bit words, 8 bytes, so index 2 starts at byte 16. The index is not checked
// against the entry's size; tests check size or components for entries with several values.
ExifRational RationalAt(const ExifEntry* entry, unsigned index = 0) {
    return exif_get_rational(entry->data + 8 * index, EXIF_BYTE_ORDER_INTEL);
}

uint16_t ShortOf(const ExifEntry* entry) { return exif_get_short(entry->data, EXIF_BYTE_ORDER_INTEL); }

// The rebuilt data of a record, as GetHeicExif makes it.
ExifDataPtr Rebuild(const HeicExifInfo& info) {
    // The byte order is set explicitly because ShortOf and RationalAt decode Intel order whatever
    // the data says; in Motorola order a 6 would read as 1536.
    ExifDataPtr exif(exif_data_new());
    exif_data_set_byte_order(exif.get(), EXIF_BYTE_ORDER_INTEL);
    AddHeicExifEntries(exif.get(), info);
    return exif;
}

TEST(GetHeicExif, FindsTheExifItemBehindItsOffsetField) {
    const Extracted result =
        Extract(HeifWithItems({{1, "hvc1", {1, 2, 3}}, {2, "Exif", ExifItemData(BlockWithMake("Cam"))}}));
    ASSERT_NE(result.exif, nullptr);
    EXPECT_EQ(result.printed, "");
    EXPECT_EQ(exif_data_get_byte_order(result.exif.get()), EXIF_BYTE_ORDER_INTEL);
    EXPECT_EQ(exif_data_get_data_type(result.exif.get()), EXIF_DATA_TYPE_COMPRESSED);
    EXPECT_EQ(Text(Entry(result.exif.get(), EXIF_IFD_0, 271)), std::string("Cam\0", 4));
    EXPECT_EQ(ShortOf(Entry(result.exif.get(), EXIF_IFD_0, 274)), 6);
}

// The items are stored with IDs 7, 3 and 1, so taking the first match in file order would give
// "Second". Item 1 has the lowest ID of all, but its type "Exi" is only a prefix and must not
// match.
TEST(GetHeicExif, ItemTypesMatchInAnyCaseAndTheLowestIdWins) {
    for (const std::string type : {"EXIF", "exif", "eXiF"}) {
        const Extracted result =
            Extract(HeifWithItems({{7, "Exif", ExifItemData(BlockWithMake("Second"))},
                                   {3, type, ExifItemData(BlockWithMake("First"))},
                                   {1, "Exi", ExifItemData(BlockWithMake("Short type"))}}));
        ASSERT_NE(result.exif, nullptr) << type;
        EXPECT_EQ(Text(Entry(result.exif.get(), EXIF_IFD_0, 271)), std::string("First\0", 6));
    }
}

TEST(GetHeicExif, TheHeaderIsSearchedNotTakenFromTheOffsetField) {
    // An offset of 0 points straight at a decoy: "Exif" followed by 0 and 1 instead of two zeros.
    // Only a search for the full six-byte header passes over it and reaches the real block 11
    // bytes in.
    const Bytes prefix = {0, 0, 0, 0, 'E', 'x', 'i', 'f', 0, 1, 'x'};
    const Extracted result =
        Extract(HeifWithItems({{1, "Exif", ExifItemData(BlockWithMake("Cam"), prefix)}}));
    ASSERT_NE(result.exif, nullptr);
    EXPECT_EQ(Text(Entry(result.exif.get(), EXIF_IFD_0, 271)), std::string("Cam\0", 4));
}

TEST(GetHeicExif, ItemsWithoutTheSixByteHeaderAreFoundThroughTheirOffsetField) {
    const std::vector<uint8_t> block = BlockWithMake("Cam");
    // Dropping the six header bytes leaves data that begins with the TIFF header, so a search for
    // "Exif\0\0" finds nothing and the offset field has to be used.
    const Bytes tiff(block.begin() + 6, block.end());
    // The TIFF header is expected at 4 plus the offset: directly after the field for 0, and behind
    // the three filler bytes for 3.
    for (const Bytes& prefix : {Bytes{0, 0, 0, 0}, Bytes{0, 0, 0, 3, 'a', 'b', 'c'}}) {
        const Extracted result = Extract(HeifWithItems({{1, "Exif", boxbytes::Join({prefix, tiff})}}));
        ASSERT_NE(result.exif, nullptr);
        EXPECT_EQ(Text(Entry(result.exif.get(), EXIF_IFD_0, 271)), std::string("Cam\0", 4));
    }
    // Offset 1 lands on the second byte of the TIFF header. The largest offset lies far past the
    // item, and adding 4 to it in 32 bits would wrap round to 3, so it also guards the range
    // check.
    for (const Bytes& prefix : {Bytes{0, 0, 0, 1}, Bytes{0xFF, 0xFF, 0xFF, 0xFF}}) {
        const Extracted result = Extract(HeifWithItems({{1, "Exif", boxbytes::Join({prefix, tiff})}}));
        EXPECT_EQ(result.exif, nullptr);
        EXPECT_EQ(result.printed, std::string("can not find \"EXIF\" \n") + kNoExif);
    }
}

// Two outcomes are told apart: when an Exif item was read but holds no usable header, the "can not
// find" line comes before the general text; in the other cases the general text stands alone.
TEST(GetHeicExif, FailuresGiveNullWithTheirTexts) {
    struct Case {
        const char* name;
        Bytes file;
        std::string printed;
    };
    const Bytes goodItem = ExifItemData(BlockWithMake("Cam"));
    Bytes truncated = HeifWithItems({{1, "Exif", goodItem}});
    // Cuts into the item's data, so the idat and meta boxes claim more bytes than the file has.
    truncated.resize(truncated.size() - 10);
    Bytes damagedItem = HeifWithItems({{1, "Exif", goodItem}});
    // Counting back from the end: the item's data, the 8-byte idat header, then the last 4 bytes
    // of the item locations. Those hold the extent's length in big-endian order, so the byte
    // changed is its highest.
    damagedItem[damagedItem.size() - goodItem.size() - 12] = 0x7F;  // the extent's length runs past the idat
    const std::string notFound = std::string("can not find \"EXIF\" \n") + kNoExif;
    for (const Case& c : {
             Case{"no exif item", HeifWithItems({{1, "hvc1", goodItem}, {2, "mime", goodItem}}), kNoExif},
             Case{"no meta box", boxbytes::FileType(), kNoExif},
             Case{"not a container", Bytes(100, 0), kNoExif},
             Case{"empty file", Bytes(), kNoExif},
             Case{"truncated container", truncated, kNoExif},
             Case{"damaged item", damagedItem, kNoExif},
             Case{"five-byte item", HeifWithItems({{1, "Exif", {'E', 'x', 'i', 'f', 0}}}), notFound},
             Case{"empty item", HeifWithItems({{1, "Exif", {}}}), notFound},
             Case{"item without header", HeifWithItems({{1, "Exif", Bytes(64, 'E')}}), notFound},
             Case{"unparsable block",
                  HeifWithItems({{1, "Exif", {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 43, 0}}}), kNoExif},
         }) {
        const Extracted result = Extract(c.file);
        EXPECT_EQ(result.exif, nullptr) << c.name;
        EXPECT_EQ(result.printed, c.printed) << c.name;
    }
    testing::internal::CaptureStdout();
    // The non-zero size shows that a null pointer is refused by itself and not only because there
    // is nothing to read.
    EXPECT_EQ(GetHeicExif(nullptr, 10), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kNoExif);
}

TEST(FindHeicExifBlock, GivesTheItemDataFromTheHeaderOn) {
    const std::vector<uint8_t> block = BlockWithMake("Cam");
    const Bytes file = HeifWithItems({{1, "Exif", ExifItemData(block)}});
    std::istringstream stream(std::string(file.begin(), file.end()));
    HevcImageFileReader reader;
    reader.initialize(stream);
    const uint32_t context = reader.getFileProperties().rootLevelMetaBoxContextId;
    // The result starts at the six-byte header; the four bytes of the offset field are gone.
    EXPECT_EQ(FindHeicExifBlock(reader, context), std::string(block.begin(), block.end()));
    const uint32_t unknownContext = 99;
    EXPECT_EQ(FindHeicExifBlock(reader, unknownContext), "");  // the item-data error is caught
}

TEST(ExifInfoFromBlock, MarksTheRecordValidOnlyWhenTheParseSucceeds) {
    const std::vector<uint8_t> block = BlockWithMake("Cam");
    testing::internal::CaptureStdout();
    const HeicExifInfo good = ExifInfoFromBlock(std::string(block.begin(), block.end()));
    // Twenty bytes are the six-byte header, the 8-byte TIFF header and 6 bytes more, too few for a
    // directory of two 12-byte entries.
    const HeicExifInfo bad = ExifInfoFromBlock(std::string(block.begin(), block.begin() + 20));
    const HeicExifInfo empty = ExifInfoFromBlock("");
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(good.Valid);
    EXPECT_EQ(good.Make, "Cam");
    EXPECT_FALSE(bad.Valid);
    EXPECT_FALSE(empty.Valid);
}

TEST(ExifEntryTags, InitReturnsTheExistingEntryCreateMakesAZeroFilledOne) {
    ExifDataPtr exif(exif_data_new());
    ExifEntry* orientation = InitExifEntryTag(exif.get(), EXIF_IFD_0, EXIF_TAG_ORIENTATION);
    EXPECT_EQ(orientation->format, EXIF_FORMAT_SHORT);
    // The same pointer must come back, so asking twice for a tag neither duplicates the entry nor
    // resets it.
    EXPECT_EQ(InitExifEntryTag(exif.get(), EXIF_IFD_0, EXIF_TAG_ORIENTATION), orientation);
    ExifEntry* created =
        CreateExifEntryTag(exif.get(), EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE, 5, EXIF_FORMAT_UNDEFINED);
    // An UNDEFINED component is one byte, so size and component count agree. The lookup below
    // shows that the entry was also attached to its IFD.
    EXPECT_EQ(created->size, 5u);
    EXPECT_EQ(created->components, 5u);
    EXPECT_EQ(Text(created), std::string(5, '\0'));
    EXPECT_EQ(Entry(exif.get(), EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE), created);
}

TEST(RebuiltExif, AnEmptyRecordGetsTheAlwaysWrittenEntriesOnly) {
    const ExifDataPtr exif = Rebuild(HeicExifInfo{});
    ExifData* e = exif.get();
    EXPECT_EQ(ShortOf(Entry(e, EXIF_IFD_0, 274)), 0);  // Orientation 0 for a photo without one
    EXPECT_EQ(RationalAt(Entry(e, EXIF_IFD_0, 282)).numerator, 0u);
    // A missing resolution is written as 0/1, so the rational keeps a valid denominator.
    EXPECT_EQ(RationalAt(Entry(e, EXIF_IFD_0, 282)).denominator, 1u);
    EXPECT_EQ(Entry(e, EXIF_IFD_0, 271), nullptr);
    EXPECT_EQ(Entry(e, EXIF_IFD_EXIF, 34850), nullptr);  // ExposureProgram 0 is left out
    EXPECT_EQ(Entry(e, EXIF_IFD_EXIF, 33434), nullptr);
    EXPECT_EQ(Entry(e, EXIF_IFD_EXIF, 41483), nullptr);
    EXPECT_NE(Entry(e, EXIF_IFD_EXIF, 42034), nullptr);
    // The counts pin the complete set: an entry that starts or stops being written for an empty
    // record fails here even if no line above names its tag.
    EXPECT_EQ(e->ifd[EXIF_IFD_0]->count, 5u);
    EXPECT_EQ(e->ifd[EXIF_IFD_EXIF]->count, 15u);
    ASSERT_EQ(e->ifd[EXIF_IFD_GPS]->count, 3u);  // the two refs "?" and the altitude ref 0
    EXPECT_EQ(Text(Entry(e, EXIF_IFD_GPS, 1)), "?");
    EXPECT_EQ(Text(Entry(e, EXIF_IFD_GPS, 3)), "?");
    const ExifEntry* altitudeRef = Entry(e, EXIF_IFD_GPS, 5);
    EXPECT_EQ(altitudeRef->format, EXIF_FORMAT_BYTE);
    EXPECT_EQ(Text(altitudeRef), std::string(1, '\0'));
}

// The record mixes set and unset fields, so the test covers both the encoding of what is present
// and the omission of what is not.
TEST(RebuiltExif, EntriesHaveTheirFormatsSizesAndValues) {
    HeicExifInfo info;
    info.Make = "Apple";
    info.XResolution = {72000, 1000};
    info.YResolution = {300, 1};
    info.DateTimeOriginal = "2019:01:02 03:04:05";
    info.DateTimeDigitized = "2019:01:02 03:04:05";
    info.ComponentsConfiguration = std::string("\1\2\3", 3);
    info.ExifVersion = "0231";
    info.BrightnessValue = {-2, 7};
    // The members are the value, the numerator and the denominator. The numerator is an unsigned
    // word holding -1 in two's complement, which is why it is read back below as a signed
    // rational, -1/3.
    info.ExposureBiasValue = {-1.0 / 3, 0xFFFFFFFFu, 3};
    info.FlashFired = 1;
    info.FlashReturnedLight = 3;
    info.Flash = 7;
    info.CompositeImage = 2;
    info.PixelXDimension = 4032;
    info.LensFocalLengthMin = {4.25, 17, 4};
    info.LensFStopMax = {2.4, 12, 5};
    info.GpsLatitudeRef = 'N';
    info.GpsLatDegrees = {48, 48, 1};
    // Zero seconds with denominator 100: the part must keep its own denominator and not be dropped
    // or reduced.
    info.GpsLatSeconds = {0, 0, 100};
    info.GpsLongitudeRef = 'E';
    info.GpsAltitude = {35, 35, 1};
    info.GpsSpeedRef = 'K';
    info.GpsSpeed = {3, 1};
    info.GpsImgDirection = {0xFFFFFFFFu, 0xFFFFFFFFu};  // no positive word: left out
    info.GpsDateStamp = "2019:01:02";
    const ExifDataPtr exif = Rebuild(info);
    ExifData* e = exif.get();

    EXPECT_EQ(Text(Entry(e, EXIF_IFD_0, 271)), std::string("Apple\0", 6));
    const ExifEntry* x = Entry(e, EXIF_IFD_0, 282);
    EXPECT_EQ(RationalAt(x).numerator, 72000u);  // the whole rational, 72 dpi
    EXPECT_EQ(RationalAt(x).denominator, 1000u);
    EXPECT_EQ(RationalAt(Entry(e, EXIF_IFD_0, 283)).numerator, 300u);
    // Both dates have the same 19 characters, yet the original is stored with a closing NUL (20
    // bytes) and the digitized one without it (19).
    EXPECT_EQ(Entry(e, EXIF_IFD_EXIF, 36867)->size, 20u);
    EXPECT_EQ(Entry(e, EXIF_IFD_EXIF, 36868)->size, 19u);
    // The configuration has four components by definition, so the three given bytes are filled up
    // with a zero.
    EXPECT_EQ(Text(Entry(e, EXIF_IFD_EXIF, 37121)), std::string("\1\2\3\0", 4));
    EXPECT_EQ(Text(Entry(e, EXIF_IFD_EXIF, 36864)), "0231");
    const ExifEntry* brightness = Entry(e, EXIF_IFD_EXIF, 37379);
    EXPECT_EQ(brightness->format, EXIF_FORMAT_SRATIONAL);
    EXPECT_EQ(exif_get_srational(brightness->data, EXIF_BYTE_ORDER_INTEL).numerator, -2);
    const ExifEntry* bias = Entry(e, EXIF_IFD_EXIF, 37380);
    EXPECT_EQ(bias->format, EXIF_FORMAT_SRATIONAL);
    EXPECT_EQ(exif_get_srational(bias->data, EXIF_BYTE_ORDER_INTEL).numerator, -1);
    const ExifEntry* flashEnergy = Entry(e, EXIF_IFD_EXIF, 41483);
    EXPECT_EQ(RationalAt(flashEnergy).numerator, 65535u);
    EXPECT_EQ(RationalAt(flashEnergy).denominator, 3u);
    const ExifEntry* composite = Entry(e, EXIF_IFD_EXIF, 42080);
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->format, EXIF_FORMAT_SHORT);
    EXPECT_EQ(composite->components, 1u);
    EXPECT_EQ(ShortOf(composite), 2);
    EXPECT_EQ(exif_get_long(Entry(e, EXIF_IFD_EXIF, 40962)->data, EXIF_BYTE_ORDER_INTEL), 4032u);
    const ExifEntry* lens = Entry(e, EXIF_IFD_EXIF, 42034);
    // Four rationals of 8 bytes each. The shortest focal length comes first (17/4 = 4.25) and the
    // last f-number closes the list (12/5 = 2.4).
    EXPECT_EQ(lens->size, 32u);
    EXPECT_EQ(lens->components, 4u);
    EXPECT_EQ(RationalAt(lens, 0).numerator, 17u);
    EXPECT_EQ(RationalAt(lens, 3).denominator, 5u);

    const ExifEntry* latitude = Entry(e, EXIF_IFD_GPS, 2);
    ASSERT_NE(latitude, nullptr);
    EXPECT_EQ(latitude->size, 24u);
    EXPECT_EQ(latitude->components, 3u);
    EXPECT_EQ(RationalAt(latitude, 2).denominator, 100u);
    // Only the longitude's reference was set, so the reference is written but no coordinate.
    EXPECT_EQ(Entry(e, EXIF_IFD_GPS, 4), nullptr);
    EXPECT_EQ(Text(Entry(e, EXIF_IFD_GPS, 1)), "N");
    // Altitude (6) and speed (13) are single rationals, unlike the three-part latitude.
    for (unsigned tag : {6u, 13u}) {
        const ExifEntry* rational = Entry(e, EXIF_IFD_GPS, tag);
        ASSERT_NE(rational, nullptr) << tag;
        EXPECT_EQ(rational->size, 8u);
        EXPECT_EQ(rational->components, 1u);
    }
    EXPECT_EQ(Text(Entry(e, EXIF_IFD_GPS, 12)), "K");
    EXPECT_EQ(Entry(e, EXIF_IFD_GPS, 16), nullptr);
    EXPECT_EQ(Entry(e, EXIF_IFD_GPS, 17), nullptr);
    EXPECT_EQ(Text(Entry(e, EXIF_IFD_GPS, 29)), "2019:01:02");
}

// The block with the inline LONG value of the tag's one-component entry replaced; unchanged when it holds
// none.
Bytes WithLong(Bytes block, uint16_t tag, uint32_t value) {
    // The first 8 bytes of a directory entry in Intel order: tag, format, component count. For
    // 40962 (0xA002) they are 02 A0 04 00 01 00 00 00, and the 4-byte value follows inline, which
    // is where the new one is written.
    const unsigned char entry[] = {uint8_t(tag), uint8_t(tag >> 8), EXIF_FORMAT_LONG, 0, 1, 0, 0, 0};
    const auto at = std::search(block.begin(), block.end(), std::begin(entry), std::end(entry));
    if (at != block.end()) exif_set_long(&*at + sizeof entry, EXIF_BYTE_ORDER_INTEL, value);
    return block;
}

TEST(RebuiltExif, PixelDimensionsReplaceOnlyTheirTwoValues) {
    // The size the photo states, and none: a photo without it still gets both entries, holding 0.
    for (const uint32_t stated : {4032u, 0u}) {
        HeicExifInfo info;
        info.Make = "Apple";
        info.PixelXDimension = stated;
        // Keeps the 4:3 shape: 4032 gives 3024, and 0 stays 0.
        info.PixelYDimension = stated * 3 / 4;
        const ExifDataPtr exif = Rebuild(info);
        const Bytes before = ormilo::test::SavedExifBlock(exif.get());
        SetPixelDimensions(exif.get(), 2016, 1512);
        const Bytes after = ormilo::test::SavedExifBlock(exif.get());
        // Needed beside the next check: without the two entries WithLong would change nothing, and
        // a SetPixelDimensions that did nothing would then pass the comparison.
        EXPECT_NE(after, before);
        // Comparing whole saved blocks shows that no other byte moved: same entries, same offsets,
        // same length.
        EXPECT_EQ(after, WithLong(WithLong(before, 40962, 2016), 40963, 1512)) << stated;
        EXPECT_EQ(exif_get_long(Entry(exif.get(), EXIF_IFD_EXIF, 40962)->data, EXIF_BYTE_ORDER_INTEL), 2016u);
        EXPECT_EQ(exif_get_long(Entry(exif.get(), EXIF_IFD_EXIF, 40963)->data, EXIF_BYTE_ORDER_INTEL), 1512u);
    }
}

TEST(GetHeicExifFromFile, EmptyOrMissingFilesGiveNull) {
    ormilo::test::ScratchFolder folder;
    // Opening the stream for writing is enough to create the file with no bytes in it.
    std::ofstream(folder.File("empty.heic")).close();
    EXPECT_EQ(GetHeicExifFromFile(folder.File("empty.heic").c_str()), nullptr);
    EXPECT_EQ(GetHeicExifFromFile(folder.File("missing.heic").c_str()), nullptr);
}

TEST(GetHeicExifFromFile, NonRegularFilesGiveNull) {
    // A directory opens like a file and seeks to an end position that is no size (on ext4 close to
    // 2^63); it must be refused before anything is allocated for it.
    ormilo::test::ScratchFolder folder;
    // A directory that can be written, a character device and the root directory: each can be
    // opened for reading, but none is a regular file.
    for (const std::string& path : {folder.Path().string(), std::string("/dev/null"), std::string("/")})
        EXPECT_EQ(GetHeicExifFromFile(path.c_str()), nullptr) << path;
}

TEST(GetHeicExifFromFile, ReadsTheFixturePhoto) {
    const ExifDataPtr exif(GetHeicExifFromFile(ormilo::test::FixturePath("exif_orientation6.heic").c_str()));
    ASSERT_NE(exif, nullptr);
    EXPECT_EQ(ShortOf(Entry(exif.get(), EXIF_IFD_0, 274)), 6);
    // Nine characters and the closing NUL.
    EXPECT_EQ(Text(Entry(exif.get(), EXIF_IFD_0, 271)), std::string("OrmiloCam\0", 10));
    EXPECT_EQ(Text(Entry(exif.get(), EXIF_IFD_GPS, 1)), "N");
}

TEST(OpenFileSize, KeepsThePosition) {
    ormilo::test::ScratchFolder folder;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes it,
    // so all ten bytes are on disk before the file is opened again.
    std::ofstream(folder.File("ten")) << "0123456789";
    FILE* file = std::fopen(folder.File("ten").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Position 3 is neither the start nor the end, so a function that merely rewinds, or stays at
    // the end after measuring, is caught.
    std::fseek(file, 3, SEEK_SET);
    EXPECT_EQ(OpenFileSize(file), 10);
    EXPECT_EQ(std::ftell(file), 3);
    std::fclose(file);
    EXPECT_EQ(OpenFileSize(nullptr), -1);
}

}  // namespace
