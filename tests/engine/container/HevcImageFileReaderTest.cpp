// The HEIF container reader over files built byte by byte: item types, item data in the file and in idat,
// every iloc form, and malformed containers and items.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/BoxBytes.h"
#include "container/HevcImageFileReader.h"
#include "container/MakeHeifReader.h"

using namespace boxbytes;
using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// Files are laid out as ftyp (24 bytes), then mdat, then meta, so the mdat payload starts at byte 32.
constexpr uint64_t kMdatPayload = 32;
const Bytes kPicture = Text("hevc-picture");  // 12 bytes at the start of the mdat payload
// These 18 bytes are a length of 6, the 6 bytes of "Exif" and two zeros which that length skips,
// then a big-endian TIFF header. The reader is expected to hand all of them out, prefix included.
const Bytes kExif = Join({UInt(6, 4), Text("Exif"), UInt(0, 2), Text("MM"), UInt(42, 2), UInt(8, 4)});

// With mdat ahead of meta, the payload offsets written into iloc do not depend on how large the
// meta box gets.
Bytes File(const Bytes& mdatPayload, std::initializer_list<Bytes> metaChildren) {
    return Join({FileType(), Box("mdat", mdatPayload), Meta(metaChildren)});
}

// Copying by iterators keeps zero bytes, at which a conversion from a C string would stop.
std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The stream ends with this function while tests go on to fetch item data from the result, so the
// reader may not depend on the stream after initialize. A ContainerError from initialize passes
// through to the caller.
HevcImageFileReader Read(const Bytes& file) {
    std::istringstream input(AsString(file));
    HevcImageFileReader reader;
    reader.initialize(input);
    return reader;
}

Bytes ItemData(const HevcImageFileReader& reader, uint32_t itemId) {
    Bytes data;
    reader.getItemData(reader.getFileProperties().rootLevelMetaBoxContextId, itemId, data);
    return data;
}

// A photo-like file: a picture in mdat, Exif in idat, an XMP item in two extents stored in reverse order.
Bytes TypicalFile() {
    const Bytes xmp = Text("<x:xmpmeta/>");  // 12 bytes after the picture; stored as [12,18) and [6,12)
    // Item 3 has base 32 + 12 = 44, so its extents are file bytes 50 to 55 and then 44 to 49. Item
    // 2 uses construction method 1, whose offsets count from the start of the idat payload rather
    // than from the file.
    return File(Join({kPicture, xmp}),
                {Handler(), FullBox("pitm", 0, 0, UInt(1, 2)),
                 ItemInfo({ItemInfoEntry(1, "hvc1"), ItemInfoEntry(2, "Exif"), ItemInfoEntry(3, "mime")}),
                 ItemLocations({{1, 0, kMdatPayload, {{0, 12}}},
                                {2, 1, 0, {{0, kExif.size()}}},
                                {3, 0, kMdatPayload + 12, {{6, 6}, {0, 6}}}}),
                 Box("idat", kExif)});
}

}  // namespace

TEST(HevcImageFileReaderTest, ListsItemTypesInAscendingIdOrder) {
    const HevcImageFileReader reader = Read(TypicalFile());
    EXPECT_EQ(reader.getFileProperties().rootLevelMetaBoxContextId,
              HevcImageFileReader::kRootMetaBoxContextId);
    // Exactly one context is required first, because the next line takes the map's first entry
    // without looking for it.
    ASSERT_EQ(reader.getMetaBoxContexts().size(), 1u);
    const MetaBoxContext& context = reader.getMetaBoxContexts().begin()->second;
    EXPECT_THAT(context.itemTypes, ElementsAre(Pair(1, "hvc1"), Pair(2, "Exif"), Pair(3, "mime")));
    // The primary item comes from the pitm box and the handler type from hdlr.
    EXPECT_EQ(context.primaryItemId, 1u);
    EXPECT_EQ(context.handlerType, "pict");
}

TEST(HevcImageFileReaderTest, GivesItemDataFromTheFileFromIdatAndFromSeveralExtents) {
    const HevcImageFileReader reader = Read(TypicalFile());
    EXPECT_EQ(ItemData(reader, 1), kPicture);
    EXPECT_EQ(ItemData(reader, 2), kExif);
    // The first listed extent holds the second half of the text, so sorting extents by offset
    // would give the original text and fail here.
    EXPECT_EQ(AsString(ItemData(reader, 3)), "meta/><x:xmp") << "extents joined in their listed order";
}

TEST(HevcImageFileReaderTest, ReadsEveryIlocVersionAndFieldWidth) {
    // One iloc layout: its version and the byte widths of its fields, where 0 means that the field
    // is absent. The index field exists only from version 1 on, so the version 0 forms leave it at
    // 0.
    struct Form {
        uint8_t version;
        size_t offsetSize, lengthSize, baseOffsetSize, indexSize;
    };
    const Form forms[] = {{0, 4, 4, 4, 0}, {0, 8, 8, 8, 0}, {0, 0, 4, 4, 0}, {1, 4, 4, 0, 0}, {1, 8, 4, 4, 4},
                          {1, 4, 8, 8, 8}, {2, 4, 4, 4, 0}, {2, 8, 8, 0, 4}, {0, 0, 0, 4, 0}};
    for (const Form& f : forms) {
        SCOPED_TRACE(testing::Message() << "iloc v" << int(f.version) << " sizes " << f.offsetSize << "/"
                                        << f.lengthSize << "/" << f.baseOffsetSize << "/" << f.indexSize);
        const uint64_t base = f.baseOffsetSize ? kMdatPayload : 0;
        // Base plus offset is to reach byte 36, four bytes into the picture: 32 + 4 with a base
        // field, 0 + 36 without one. With no offset field nothing can be added, so the extent
        // stays at the base, 32; those forms therefore need a base field.
        const uint64_t offset = f.offsetSize ? kMdatPayload - base + 4 : kMdatPayload - base;
        const uint64_t length = f.lengthSize ? 8 : 0;
        // Version 2 has 32-bit item IDs, and 70000 does not fit into the 16 bits of the earlier
        // versions. The infe entry is written as version 3 for the same reason.
        const uint32_t itemId = f.version == 2 ? 70000 : 7;
        const Bytes iloc = ItemLocations({{itemId, 0, base, {{offset, length}}}}, f.version, f.offsetSize,
                                         f.lengthSize, f.baseOffsetSize, f.indexSize);
        const Bytes file = File(kPicture, {Handler(), ItemInfo({ItemInfoEntry(itemId, "hvc1", 3)}, 1), iloc});
        const Bytes data = ItemData(Read(file), itemId);
        if (f.offsetSize == 0 || f.lengthSize == 0) {
            // Without an offset the extent starts at the base; a length of 0 runs to the end of the file.
            const size_t start = static_cast<size_t>(base + offset);
            // With only the offset missing, this is bytes 32 to 39, "hevc-pic". With the length
            // missing as well, the item also takes in the meta box that follows mdat.
            EXPECT_EQ(data,
                      Bytes(file.begin() + start, f.lengthSize ? file.begin() + start + 8 : file.end()));
        } else {
            // Eight bytes from 36 on, which leaves out the leading "hevc".
            EXPECT_EQ(AsString(data), "-picture");
        }
    }
}

TEST(HevcImageFileReaderTest, ItemTypesOfEveryInfeVersion) {
    // Versions 0 and 1 of infe have no item type field, so their items are listed with an empty
    // type instead of being dropped or refused.
    const Bytes infe0 = FullBox("infe", 0, 0, Join({UInt(1, 2), UInt(0, 2), Text("name"), UInt(0, 1)}));
    const Bytes infe1 =
        FullBox("infe", 1, 0, Join({UInt(2, 2), UInt(0, 2), UInt(0, 1), UInt(0, 1), UInt(0, 1)}));
    // The types must keep their case as stored, and the free box among the entries must not become
    // an item. ID 99999 needs the 32-bit field of infe version 3.
    const Bytes file = File({}, {Handler(), ItemInfo({infe0, infe1, ItemInfoEntry(3, "EXIF", 2),
                                                      ItemInfoEntry(99999, "exif", 3), Box("free", {})},
                                                     1)});
    EXPECT_THAT(Read(file).getMetaBoxContexts().at(0).itemTypes,
                ElementsAre(Pair(1, ""), Pair(2, ""), Pair(3, "EXIF"), Pair(99999, "exif")));
}

TEST(HevcImageFileReaderTest, SkipsBoxesItDoesNotNeed) {
    // The iprp content is all 0xFF, which would fail as a child box of size 2^32-1 if the reader
    // looked inside. The dinf box shows that hdlr need not be the first child, and the skip box is
    // a bare 16-byte header with a 64-bit size. The final mdat has size 0 and runs to the end of
    // the file.
    const Bytes file = Join({FileType(), Box("free", {}), Join({UInt(1, 4), Text("skip"), UInt(16, 8)}),
                             Meta({Box("dinf", {}), Handler(), Box("iprp", Bytes(20, 0xFF)),
                                   ItemInfo({ItemInfoEntry(5, "Exif")})}),
                             Join({UInt(0, 4), Text("mdat"), Bytes(9, 1)})});
    EXPECT_THAT(Read(file).getMetaBoxContexts().at(0).itemTypes, ElementsAre(Pair(5, "Exif")));
}

TEST(HevcImageFileReaderTest, AFileWithoutMetaBoxHasNoContext) {
    // A file without meta initialises without error, so callers have to check for an empty map
    // before they look up the root context.
    EXPECT_TRUE(Read(Join({FileType(), Box("mdat", kPicture)})).getMetaBoxContexts().empty());
}

TEST(HevcImageFileReaderTest, ToleratesWhatLibheifToleratesAfterTheMetaBox) {
    // Item 2 lives in idat, inside meta, so damage behind the meta box cannot reach its bytes.
    const Bytes meta = Meta({Handler(), ItemInfo({ItemInfoEntry(1, "hvc1"), ItemInfoEntry(2, "Exif")}),
                             ItemLocations({{2, 1, 0, {{0, kExif.size()}}}}), Box("idat", kExif)});
    // The entry count says 2^32-1 while a single entry follows. Reading has to stop at the end of
    // the box, and the count must not decide how much memory is set aside.
    const Bytes overcountedItemInfo =
        Meta({Handler(), FullBox("iinf", 1, 0, Join({UInt(UINT32_MAX, 4), ItemInfoEntry(2, "Exif")})),
              ItemLocations({{2, 1, 0, {{0, kExif.size()}}}}), Box("idat", kExif)});
    struct Case {
        const char* name;
        Bytes file;
    };
    // In the first four cases the damage comes after a complete meta box: three bytes that cannot
    // hold a header, an mdat claiming 100 bytes with 20 present, a size of 2^40, and a size of 7
    // for an 8-byte header. Without a meta box ahead of them, the last three kinds are refused, as
    // RefusesMalformedContainers shows.
    const Case cases[] = {
        {"trailing bytes after the last box", Join({FileType(), meta, UInt(0, 3)})},
        {"mdat cut off by the end of the file",
         Join({FileType(), meta, UInt(100, 4), Text("mdat"), kPicture})},
        {"64-bit size past the end", Join({FileType(), meta, UInt(1, 4), Text("mdat"), UInt(1ull << 40, 8)})},
        {"box smaller than its header", Join({FileType(), meta, UInt(7, 4), Text("free")})},
        {"iinf count above its entries", Join({FileType(), overcountedItemInfo})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HevcImageFileReader reader = Read(c.file);
        // Fetching the data, not just initialising, proves that the item's location and idat were
        // kept as well.
        EXPECT_EQ(ItemData(reader, 2), kExif);
    }
}

TEST(HevcImageFileReaderTest, RefusesMalformedContainers) {
    // This meta is sound by itself, so the cases that use it fail for the damage around it or for
    // its position or repetition.
    const Bytes meta = Meta({Handler(), ItemInfo({ItemInfoEntry(1, "hvc1")})});
    struct Case {
        const char* name;
        Bytes file;
    };
    // The iloc sizes 0x4440 mean 4-byte offset, length and base fields and no index. The count of
    // 2^32-1 is followed by one item and the extent count of 65535 by one extent of 8 bytes, so
    // parsing runs out of bytes. With offset and length widths of 0, an extent takes no bytes at
    // all, so the box's end cannot limit how many are declared; repeating such extents is refused
    // outright.
    const Case cases[] = {
        {"empty file", {}},
        {"no ftyp first", Join({meta, FileType()})},
        {"ftyp too short", Join({Box("ftyp", Text("heic")), meta})},
        {"hdlr of size 0 holding nothing",
         Join({FileType(), FullBox("meta", 0, 0, Join({UInt(0, 4), Text("hdlr")}))})},
        {"box of size 1 without 64-bit size", Join({FileType(), UInt(1, 4), Text("mdat"), UInt(0, 4)})},
        {"box smaller than its header", Join({FileType(), UInt(7, 4), Text("free")})},
        {"box past the end of the file", Join({FileType(), UInt(100, 4), Text("mdat"), kPicture})},
        {"box past the end of the file before meta", Join({FileType(), UInt(100, 4), Text("mdat"), meta})},
        {"meta past the end of the file",
         Join({FileType(), UInt(200, 4), Text("meta"), UInt(0, 4), Handler()})},
        {"64-bit size past the end", Join({FileType(), UInt(1, 4), Text("mdat"), UInt(1ull << 40, 8)})},
        {"two meta boxes", Join({FileType(), meta, meta})},
        {"meta of version 1", Join({FileType(), FullBox("meta", 1, 0, Handler())})},
        {"meta without hdlr", Join({FileType(), Meta({ItemInfo({ItemInfoEntry(1, "hvc1")})})})},
        {"meta of another handler", Join({FileType(), Meta({Handler("vide")})})},
        {"two iinf boxes", Join({FileType(), Meta({Handler(), ItemInfo({}), ItemInfo({})})})},
        {"child running past meta", Join({FileType(), Meta({Handler(), Join({UInt(40, 4), Text("iinf")})})})},
        {"infe version 4",
         Join({FileType(), Meta({Handler(), ItemInfo({FullBox("infe", 4, 0, Bytes(12, 0))})})})},
        {"infe cut short",
         Join({FileType(), Meta({Handler(), ItemInfo({FullBox("infe", 2, 0, UInt(1, 2))})})})},
        {"item described twice",
         Join({FileType(),
               Meta({Handler(), ItemInfo({ItemInfoEntry(1, "hvc1"), ItemInfoEntry(1, "Exif")})})})},
        {"iloc version 3", Join({FileType(), Meta({Handler(), FullBox("iloc", 3, 0, Bytes(8, 0))})})},
        {"iloc field size 3", Join({FileType(), Meta({Handler(), ItemLocations({}, 1, 3, 4, 4, 0)})})},
        {"iloc index size 2", Join({FileType(), Meta({Handler(), ItemLocations({}, 1, 4, 4, 4, 2)})})},
        {"iloc count 2^32-1",
         Join({FileType(),
               Meta({Handler(), FullBox("iloc", 2, 0,
                                        Join({UInt(0x4440, 2), UInt(UINT32_MAX, 4), UInt(1, 4), UInt(0, 2),
                                              UInt(0, 2), UInt(0, 4), UInt(0, 2)}))})})},
        {"iloc extent count above its extents",
         Join({FileType(),
               Meta({Handler(), FullBox("iloc", 1, 0,
                                        Join({UInt(0x4440, 2), UInt(1, 2), UInt(1, 2), UInt(0, 2), UInt(0, 2),
                                              UInt(0, 4), UInt(0xFFFF, 2), UInt(0, 8)}))})})},
        {"iloc extents without fields repeated",
         Join({FileType(), Meta({Handler(), ItemLocations({{1, 0, 0, {{0, 0}, {0, 0}}}}, 1, 0, 0, 4, 0)})})},
        {"item located twice",
         Join({FileType(), Meta({Handler(), ItemLocations({{1, 0, 0, {{0, 1}}}, {1, 0, 0, {{0, 1}}}})})})},
        {"pitm version 2", Join({FileType(), Meta({Handler(), FullBox("pitm", 2, 0, UInt(1, 4))})})},
        {"hdlr cut short", Join({FileType(), Meta({FullBox("hdlr", 0, 0, UInt(0, 4))})})},
    };
    // Read only initialises, so these faults have to be found while the boxes are parsed, before
    // any item is asked for.
    for (const Case& c : cases) EXPECT_THROW(Read(c.file), ContainerError) << c.name;
}

TEST(HevcImageFileReaderTest, RefusesDamagedItemsButReadsTheOthers) {
    // A location for item 9 that getItemData has to refuse. The widths apply to the whole iloc
    // box, and cases with 64-bit values raise them to 8 so that those values are not cut down to
    // 32 bits.
    struct Case {
        const char* name;
        Location location;
        size_t offsetSize = 4, lengthSize = 4, baseOffsetSize = 4;
    };
    // UINT64_MAX added to itself wraps to 2^64-2, so the sum of base and offset has to be checked
    // for overflow before it is compared with the file size. A length of 0 means up to the end of
    // the file: from offset 0, three such extents make three times the file, and one plus a single
    // byte makes the file size plus 1. Both exceed the file, which bounds how much one item may
    // give out.
    const Case cases[] = {
        {"extent past the end of the file", {9, 0, kMdatPayload, {{0, 1u << 20}}}},
        {"extent starting past the end", {9, 0, 0, {{0xFFFFFFF0, 1}}}},
        {"extent length 2^32-1", {9, 0, kMdatPayload, {{0, UINT32_MAX}}}},
        {"offset sum overflowing 64 bits", {9, 0, UINT64_MAX, {{UINT64_MAX, 1}}}, 8, 8, 8},
        {"64-bit extent length", {9, 0, kMdatPayload, {{0, UINT64_MAX}}}, 8, 8, 8},
        {"idat missing", {9, 1, 0, {{0, 1}}}},
        {"extent past the end of idat", {9, 1, 0, {{0, 1}}}},
        {"construction method 2", {9, 2, 0, {{0, 1}}}},
        {"data in another file", {9, 0, kMdatPayload, {{0, 1}}, 1}},
        {"overlapping extents larger than the file", {9, 0, 0, {{0, 0}, {0, 0}, {0, 0}}}, 4, 4, 4},
        {"extents larger than the file together", {9, 0, 0, {{0, 0}, {0, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases share the same location and differ only in whether an empty idat box exists.
        // The case is picked by its name, so that text must stay the same here and in the table.
        const bool emptyIdat = std::string(c.name) == "extent past the end of idat";
        // Item 1 is sound and shares the box and field widths with the damaged item. Version 1 is
        // needed because version 0 has no construction method field.
        const Bytes iloc = ItemLocations({{1, 0, kMdatPayload, {{0, 12}}}, c.location}, 1, c.offsetSize,
                                         c.lengthSize, c.baseOffsetSize);
        const Bytes file = emptyIdat ? File(kPicture, {Handler(), iloc, Box("idat", {})})
                                     : File(kPicture, {Handler(), iloc});
        // Initialising must succeed here: a bad location is reported when its item is fetched, so
        // that one damaged item does not cost the others.
        const HevcImageFileReader reader = Read(file);
        // The output starts with recognisable bytes, so clearing it or filling it in part before
        // the refusal would show.
        Bytes data = {1, 2, 3};
        EXPECT_THROW(reader.getItemData(0, 9, data), ContainerError);
        EXPECT_EQ(data, (Bytes{1, 2, 3})) << "a refused item leaves the output untouched";
        // Fetched after the refusal, to show that the failed call left the reader usable.
        EXPECT_EQ(ItemData(reader, 1), kPicture);
    }
}

TEST(HevcImageFileReaderTest, RefusesUnknownContextsAndItems) {
    const HevcImageFileReader reader = Read(TypicalFile());
    Bytes data;
    // The root context is 0, so 1 names no context. Item 4 is absent from iloc, and a reader that
    // was never initialised has no contexts at all.
    EXPECT_THROW(reader.getItemData(1, 1, data), ContainerError);
    EXPECT_THROW(reader.getItemData(0, 4, data), ContainerError) << "no location";
    EXPECT_THROW(HevcImageFileReader().getItemData(0, 1, data), ContainerError) << "not initialised";
}

TEST(HevcImageFileReaderTest, EveryTruncationIsRefusedUnlessItEndsAtARootBox) {
    const Bytes file = TypicalFile();
    const size_t ftypEnd = 24;
    // An 8-byte header and 12 + 12 payload bytes put the end of mdat at 56. Prefixes of 24 and 56
    // bytes hold whole boxes only but no meta yet, so they read as files without contexts. Longer
    // ones cut into meta and are refused, as is the empty prefix.
    const size_t mdatEnd = ftypEnd + 8 + 24;
    for (size_t length = 0; length < file.size(); ++length) {
        const Bytes prefix(file.begin(), file.begin() + length);
        if (length == ftypEnd || length == mdatEnd) {
            EXPECT_TRUE(Read(prefix).getMetaBoxContexts().empty());
        } else {
            EXPECT_THROW(Read(prefix), ContainerError) << "prefix of " << length << " bytes";
        }
    }
}

TEST(HevcImageFileReaderTest, InitializingAgainReplacesTheFileOnlyWhenItSucceeds) {
    HevcImageFileReader reader = Read(TypicalFile());
    // The ftyp box is valid and the fault shows only at the handler inside meta. The new state
    // must therefore be complete before it replaces the old one, or item 2 would be lost.
    std::istringstream broken(AsString(Join({FileType(), Meta({Handler("vide")})})));
    EXPECT_THROW(reader.initialize(broken), ContainerError);
    EXPECT_EQ(ItemData(reader, 2), kExif) << "a failed initialisation keeps the former file";
    std::istringstream other(AsString(Join({FileType(), Box("mdat", {})})));
    reader.initialize(other);
    // After a success nothing of the former file may remain, even though the new file brings no
    // context of its own.
    EXPECT_TRUE(reader.getMetaBoxContexts().empty());
}

TEST(MakeHeifReaderTest, MakesAnInitialisedReaderOrPassesTheErrorOn) {
    std::istringstream good(AsString(TypicalFile()));
    const auto reader = MakeHeifReader(good);
    ASSERT_TRUE(reader);
    EXPECT_EQ(ItemData(*reader, 2), kExif);
    std::istringstream bad("not a HEIF file");
    EXPECT_THROW(MakeHeifReader(bad), ContainerError);
    // A path that cannot be opened raises the same exception type as bad content, so callers need
    // only one handler.
    EXPECT_THROW(MakeHeifReader(std::string("/nonexistent/file.heic")), ContainerError);
}
