// The JPEG section container against libjpeg-turbo's output, exiftool's segment listing and hand-made bytes.
#include "jpeg/JpegData.h"

#include "exif/HeicExif.h"
#include "jpeg/JpgAddExif.h"
#include "base/CHandle.h"
#include "common/CommandOutput.h"
#include "common/TakeBuffer.h"
#include "common/JpegTestEncoder.h"
#include "common/ScratchFolder.h"
#include "common/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <libexif/exif-entry.h>
#include <libexif/exif-mem.h>

namespace {

namespace fs = std::filesystem;
using ormilo::test::Bytes;
using ormilo::test::EncodeTestJpeg;
using ormilo::test::ReadBytes;
using ormilo::test::SavedExifBlock;
using ormilo::test::ScratchFolder;
using ormilo::test::WriteBytes;

using JpegDataPtr = CHandle<JpegData, JpegDataRelease>;

JpegDataPtr Parse(const Bytes& bytes) {
    // The handle takes over the reference that comes with the new container and gives it up
    // through JpegDataRelease.
    return JpegDataPtr(JpegDataFromBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
}

Bytes Serialize(JpegData* data) {
    unsigned char* buffer = nullptr;
    std::uint32_t size = 0;
    JpegDataSerialize(data, &buffer, &size);
    return ormilo::test::TakeBuffer(buffer, size);
}

std::vector<int> Markers(const JpegData& data) {
    std::vector<int> markers;
    for (const JpegSection& section : data.sections) markers.push_back(section.marker);
    return markers;
}

bool HaveExiftool() {
    // The shell prints the tool's path if it finds one and nothing otherwise, so tests can do
    // without the tool.
    return ormilo::test::CommandOutput("command -v exiftool").find("exiftool") != std::string::npos;
}

// exiftool's listing of a JPEG's segments up to its first scan, as "NAME (n bytes)" or "NAME".
std::vector<std::string> ExiftoolSegments(const fs::path& path) {
    std::vector<std::string> segments;
    const std::string listing = ormilo::test::CommandOutput("exiftool -v2 '" + path.string() + "'");
    // Each match is 6 characters long, so at then stands on the segment's name. From "\nJPEG DQT
    // (65 bytes):" the loop takes the rest of the line, drops the colon and keeps "DQT (65
    // bytes)". The next search starts there and cannot find the same line again.
    for (std::size_t at = 0; (at = listing.find("\nJPEG ", at)) != std::string::npos;) {
        at += 6;
        std::string line = listing.substr(at, listing.find('\n', at) - at);
        if (!line.empty() && line.back() == ':') line.pop_back();
        segments.push_back(line);
    }
    return segments;
}

// The same listing made from the parsed sections, SOI and EOI left out as exiftool does.
std::vector<std::string> ParsedSegments(const JpegData& data) {
    std::vector<std::string> segments;
    for (const JpegSection& section : data.sections) {
        if (section.marker == JpegMarkerSOI || section.marker == JpegMarkerEOI) continue;
        std::string line = JpegMarkerName(section.marker);
        // The size is that of the payload, without the two length bytes. The scan header is listed
        // by its name alone.
        if (section.marker != JpegMarkerSOS)
            line += " (" + std::to_string(section.content.size()) + " bytes)";
        segments.push_back(line);
    }
    return segments;
}

// Collects the messages a container logs.
class LogCapture {
  public:
    // The log keeps a plain pointer to this object, so a capture must stay where it is and outlive
    // the containers that log to it. The tests therefore declare it before the container.
    LogCapture() : log_(exif_log_new()) { exif_log_set_func(log_.get(), &LogCapture::Collect, this); }
    ExifLog* Log() const { return log_.get(); }
    const std::vector<std::string>& Messages() const { return messages_; }

  private:
    static void Collect(ExifLog*, ExifLogCode code, const char* domain, const char* format, va_list args,
                        void* self) {
        // Messages longer than 511 characters are cut. What is stored reads as domain, numeric
        // code and text, separated by spaces.
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        static_cast<LogCapture*>(self)->messages_.push_back(
            std::string(domain) + " " + std::to_string(static_cast<int>(code)) + " " + text);
    }
    ExifLogPtr log_;
    std::vector<std::string> messages_;
};

// The log has to be set before parsing, or the messages of the parse would be lost.
// JpegDataFromBytes does both steps at once, so the container is built by hand here.
JpegDataPtr ParseLogged(const Bytes& bytes, LogCapture& capture) {
    JpegDataPtr data(JpegDataCreate());
    JpegDataSetLog(data.get(), capture.Log());
    JpegDataParse(data.get(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return data;
}

ExifDataPtr MakeExif() {
    ExifDataPtr exif(exif_data_new());
    exif_data_set_byte_order(exif.get(), EXIF_BYTE_ORDER_INTEL);
    ExifEntry* entry = exif_entry_new();
    // The entry is added to its IFD before it is initialized, because libexif takes the byte order
    // from the data the entry belongs to. Initializing also allocates the value that is written
    // next.
    exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, 6);
    // The IFD holds its own reference, so this gives up only the one from exif_entry_new.
    exif_entry_unref(entry);
    exif_data_fix(exif.get());
    return exif;
}

// Writes with files limited to limit bytes, so that the write fails part way.
int WriteFileUnderSizeLimit(JpegData* data, const fs::path& path, rlim_t limit) {
    // Both settings last for the rest of the process, so this belongs in a child. With the signal
    // ignored, the write fails instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize{limit, limit};
    setrlimit(RLIMIT_FSIZE, &fileSize);
    return JpegDataWriteFile(data, path.c_str());
}

// Every entry of every IFD, as its IFD, tag, format, component count and value bytes.
std::vector<std::string> ExifEntries(ExifData* exif) {
    std::vector<std::string> entries;
    for (int ifd = 0; ifd < EXIF_IFD_COUNT; ++ifd) {
        const ExifContent* content = exif->ifd[ifd];
        for (unsigned int i = 0; i < content->count; ++i) {
            const ExifEntry* entry = content->entries[i];
            // The value is taken with its stored size, so zero bytes inside it are compared too.
            // It stays in the byte order of its data, so lists are comparable only between data of
            // the same order.
            entries.push_back(std::to_string(ifd) + "/" + std::to_string(entry->tag) + "/" +
                              std::to_string(entry->format) + "/" + std::to_string(entry->components) + "/" +
                              std::string(reinterpret_cast<const char*>(entry->data), entry->size));
        }
    }
    return entries;
}

class JpegDataFiles : public ::testing::Test {
  protected:
    ScratchFolder scratch_;
    // Initialized from scratch_, which therefore has to be declared before it.
    const fs::path folder_ = scratch_.Path();
};

TEST(JpegMarkerTest, TableHoldsSixtyTwoDistinctEntriesThenTheEnd) {
    std::size_t count = 0;
    std::vector<int> seen;
    // The table has no stored length: a null name ends it. Each marker is compared with all
    // earlier ones, so a code listed twice would be found.
    for (; JpegMarkerTable[count].name != nullptr; ++count) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), JpegMarkerTable[count].marker), 0);
        seen.push_back(JpegMarkerTable[count].marker);
    }
    EXPECT_EQ(count, 62u);
    // The closing entry is empty in its other fields as well.
    EXPECT_EQ(JpegMarkerTable[count].marker, 0);
    EXPECT_EQ(JpegMarkerTable[count].description, nullptr);
}

TEST(JpegMarkerTest, NamesAndDescriptions) {
    const struct {
        int code;
        const char* name;
        const char* description;
    } cases[] = {
        {0xC0, "SOF0", "Encoding (baseline)"},
        {0xC2, "SOF2", "Encoding (progressive)"},
        {0xCF, "SOF15", "Encoding (differential lossless, arithmetic)"},
        {0xC4, "DHT", "Define Huffman table"},
        {0xD1, "RST1", "Restart 1"},
        {0xD8, "SOI", "Start of image"},
        {0xDA, "SOS", "Start of scan"},
        {0xDF, "EXP", "Expand reference component"},
        {0xE1, "APP1", "Application segment 1"},
        {0xEF, "APP15", "Application segment 15"},
        {0xFD, "JPG13", "Extension 13"},
        {0xFE, "COM", "Comment"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(JpegMarkerName(c.code), c.name) << c.code;
        EXPECT_STREQ(JpegMarkerDescription(c.code), c.description) << c.code;
    }
    // 0xD0 is absent from the table although 0xD1 is in it. Code that prints a marker must
    // therefore be ready for a null name and a null description.
    for (int unlisted : {0xD0, 0x01, 0x00, 0xFF}) {
        EXPECT_EQ(JpegMarkerName(unlisted), nullptr) << unlisted;
        EXPECT_EQ(JpegMarkerDescription(unlisted), nullptr) << unlisted;
    }
}

struct EncoderCase {
    const char* name;
    int components;
    bool progressive;
};

// GoogleTest finds this overload by its argument and prints the case's name in place of its raw
// bytes.
void PrintTo(const EncoderCase& encoder, std::ostream* out) { *out << encoder.name; }

class JpegDataRoundTrip : public JpegDataFiles, public ::testing::WithParamInterface<EncoderCase> {};

TEST_P(JpegDataRoundTrip, SectionsMatchExiftoolAndSerializeToTheSameBytes) {
    const Bytes jpeg = EncodeTestJpeg(40, 24, GetParam().components, GetParam().progressive);
    JpegDataPtr data = Parse(jpeg);
    ASSERT_NE(data, nullptr);
    const std::vector<int> markers = Markers(*data);
    // The checks below index from both ends, so the test stops here if there are fewer than four
    // sections.
    ASSERT_GE(markers.size(), 4u);
    EXPECT_EQ(markers.front(), JpegMarkerSOI);
    EXPECT_EQ(markers[1], 0xE0);
    EXPECT_EQ(markers[markers.size() - 2], JpegMarkerSOS);
    EXPECT_EQ(markers.back(), JpegMarkerEOI);
    // Parsing into sections ends at the first scan. A progressive file has several, and the later
    // ones stay in scanData as raw bytes, headers included.
    EXPECT_EQ(std::count(markers.begin(), markers.end(), JpegMarkerSOS), 1);
    EXPECT_EQ(Serialize(data.get()), jpeg);

    const Bytes sos = {0xFF, 0xDA};
    // Inside coded data an 0xFF is followed by a stuffed zero or a restart marker, so the pair FF
    // DA can only be the start of another scan.
    const bool laterScans = std::search(data->scanData.begin(), data->scanData.end(), sos.begin(),
                                        sos.end()) != data->scanData.end();
    EXPECT_EQ(laterScans, GetParam().progressive);

    // The skip comes after the checks that need no tool, so those run on every machine.
    if (!HaveExiftool()) GTEST_SKIP() << "exiftool not installed";
    const fs::path path = folder_ / "image.jpg";
    WriteBytes(path, jpeg);
    EXPECT_EQ(ParsedSegments(*data), ExiftoolSegments(path));
}

INSTANTIATE_TEST_SUITE_P(Encoders, JpegDataRoundTrip,
                         ::testing::Values(EncoderCase{"BaselineColour", 3, false},
                                           EncoderCase{"BaselineGrey", 1, false},
                                           EncoderCase{"ProgressiveColour", 3, true},
                                           EncoderCase{"ProgressiveGrey", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegDataTest, ParsesTheSectionsOfAMinimalJpeg) {
    // A segment's length counts its own two bytes: 4 leaves the payload "hi", and 3 leaves one
    // byte for the scan header. The pair FF 00 is a stuffed data byte and does not end the scan,
    // while FF D9 does, so five bytes remain as scan data.
    const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x04, 'h',  'i',  0xFF, 0xDA,
                        0x00, 0x03, 0x01, 0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xD9};
    JpegDataPtr data = Parse(jpeg);
    EXPECT_EQ(Markers(*data), (std::vector<int>{0xD8, 0xFE, 0xDA, 0xD9}));
    EXPECT_EQ(data->sections[1].content, (Bytes{'h', 'i'}));
    EXPECT_EQ(data->sections[2].content, (Bytes{0x01}));
    EXPECT_EQ(data->scanData, (Bytes{0x12, 0x34, 0xFF, 0x00, 0x56}));
    EXPECT_EQ(Serialize(data.get()), jpeg);
}

TEST(JpegDataTest, FillBytesBeforeAMarkerShrinkToOne) {
    // Three 0xFF bytes stand before the comment marker and two before the end marker. One of each
    // is written back, so 12 bytes become 9 and such a file does not come back byte for byte.
    const Bytes padded = {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x03, 'x', 0xFF, 0xFF, 0xD9};
    const Bytes plain = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x03, 'x', 0xFF, 0xD9};
    EXPECT_EQ(Serialize(Parse(padded).get()), plain);
}

TEST(JpegDataTest, ScanWithoutEndMarkerKeepsItsLastBytes) {
    // The scan header has no payload and no end marker follows. The parser must not take the last
    // two bytes for one, and serializing must not add one.
    const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x11, 0x22, 0x33};
    JpegDataPtr data = Parse(jpeg);
    EXPECT_EQ(Markers(*data), (std::vector<int>{0xD8, 0xDA}));
    EXPECT_EQ(data->scanData, (Bytes{0x11, 0x22, 0x33}));
    EXPECT_EQ(Serialize(data.get()), jpeg);
}

struct BadInput {
    const char* name;
    Bytes bytes;
    // The sections that remain when parsing stops, among them a last one whose payload could not
    // be read.
    std::vector<int> markers;
    // Whether the parser reports the damage. Many cut inputs end the parse without a message.
    bool logsCorruption;
    std::size_t scanSize;
};

void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class JpegDataBadInput : public ::testing::TestWithParam<BadInput> {};

// Each input is parsed from a heap block of its exact size, so that a read past it is caught by ASan.
TEST_P(JpegDataBadInput, StopsInsideTheBytes) {
    LogCapture capture;
    JpegDataPtr data = ParseLogged(GetParam().bytes, capture);
    EXPECT_EQ(Markers(*data), GetParam().markers);
    EXPECT_EQ(data->scanData.size(), GetParam().scanSize);
    // At most one message is expected, so a parser that reports the same damage twice fails too.
    const std::vector<std::string> expected = {"jpeg-data 3 Data does not follow JPEG specification."};
    EXPECT_EQ(capture.Messages(), GetParam().logsCorruption ? expected : std::vector<std::string>{});
    // The bytes are not compared; a container that was filled only in part just has to get through
    // serialization.
    Serialize(data.get());
}

// Lengths 0 and 1 are impossible because the field counts itself. A length of 0x10 promises 14
// payload bytes where only one is left. In these cases the section is kept, nothing is logged and
// parsing stops. In the scan cases the header length decides: 3 takes the 0xFF as payload and
// leaves one scan byte, while 4 takes both bytes and leaves none.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegDataBadInput,
    ::testing::Values(
        BadInput{"LengthZero", {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x00, 0x01}, {0xD8, 0xDB}, false, 0},
        BadInput{"LengthOne", {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x01, 0x01}, {0xD8, 0xDB}, false, 0},
        BadInput{"LengthPastTheEnd", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A}, {0xD8, 0xE0}, false, 0},
        BadInput{"App1LengthPastTheEnd", {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x09, 'E'}, {0xD8, 0xE1}, false, 0},
        BadInput{"MarkerWithoutLength", {0xFF, 0xD8, 0xFF, 0xDB}, {0xD8, 0xDB}, false, 0},
        BadInput{"MarkerWithHalfALength", {0xFF, 0xD8, 0xFF, 0xDB, 0x00}, {0xD8, 0xDB}, false, 0},
        BadInput{"OnlyFillBytesAtTheEnd", {0xFF, 0xD8, 0xFF, 0xFF}, {0xD8}, false, 0},
        BadInput{"EightFillBytes",
                 {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xD9},
                 {0xD8},
                 true,
                 0},
        BadInput{"NoMarkerByte", {0xFF, 0xD8, 0xFF, 0x12}, {0xD8}, true, 0},
        BadInput{"NotAJpeg", {0x89, 'P', 'N', 'G'}, {}, true, 0},
        BadInput{"App1AtTheStart", {0xE1, 0x00, 0x08, 'E', 'x', 'i', 'f', 0, 0}, {}, true, 0},
        BadInput{"ScanOfOneByteAfterAFillByte",
                 {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x03, 0xFF, 0xAB},
                 {0xD8, 0xDA},
                 false,
                 1},
        BadInput{"ScanEmptyAfterAFillByte",
                 {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x04, 0xFF, 0xAB},
                 {0xD8, 0xDA},
                 false,
                 0},
        BadInput{"ScanEndingInAStuffedByte",
                 {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x11, 0xFF, 0x00},
                 {0xD8, 0xDA},
                 true,
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JpegDataTest, NullArgumentsDoNothing) {
    unsigned char* buffer = nullptr;
    std::uint32_t size = 0;
    JpegDataSerialize(nullptr, &buffer, &size);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(JpegDataWriteFile(nullptr, "/tmp/never-written.jpg"), 0);
    EXPECT_EQ(JpegDataGetExif(nullptr), nullptr);
    // The size of 10 goes with a null pointer, so neither argument may be used once the container
    // is missing.
    JpegDataParse(nullptr, nullptr, 10);
    JpegDataSetExif(nullptr, nullptr);
    JpegDataPrint(nullptr);
    JpegDataRetain(nullptr);
    JpegDataRelease(nullptr);
    JpegDataPtr empty(JpegDataCreate());
    // A container without sections gives no buffer and size 0.
    JpegDataSerialize(empty.get(), &buffer, &size);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0u);
    JpegDataSetExif(empty.get(), nullptr);
    JpegDataSetLog(empty.get(), nullptr);
    // Setting null EXIF data must not leave a section behind.
    EXPECT_TRUE(empty->sections.empty());
}

TEST(JpegDataTest, SetExifInsertsAfterTheStartOfImageThenReplaces) {
    JpegDataPtr data = Parse(EncodeTestJpeg(8, 8, 1, false));
    const std::size_t sectionCount = data->sections.size();
    ExifDataPtr first = MakeExif();
    ExifDataPtr second = MakeExif();
    JpegDataSetExif(data.get(), first.get());
    ASSERT_EQ(data->sections.size(), sectionCount + 1);
    EXPECT_EQ(data->sections[0].marker, JpegMarkerSOI);
    EXPECT_EQ(data->sections[1].marker, JpegMarkerAPP1);
    // The new APP1 section goes straight after SOI and moves the encoder's APP0 section back by
    // one.
    EXPECT_EQ(data->sections[2].marker, 0xE0);
    JpegDataSetExif(data.get(), second.get());
    EXPECT_EQ(data->sections.size(), sectionCount + 1);
    // The container hands out the very object it was given, with a reference that the caller has
    // to release, hence the owning pointer.
    ExifDataPtr stored(JpegDataGetExif(data.get()));
    EXPECT_EQ(stored.get(), second.get());

    const Bytes serialized = Serialize(data.get());
    JpegDataPtr reparsed = Parse(serialized);
    EXPECT_EQ(Markers(*reparsed), Markers(*data));
    ExifDataPtr reread(JpegDataGetExif(reparsed.get()));
    // Parsing creates a new EXIF object, so here the saved blocks are compared and not the
    // pointers.
    EXPECT_EQ(SavedExifBlock(reread.get()), SavedExifBlock(second.get()));
}

TEST(JpegDataTest, SetExifOnAnEmptyContainerAddsOnlyAnEmptySection) {
    JpegDataPtr data(JpegDataCreate());
    ExifDataPtr exif = MakeExif();
    // With no start of image to follow, the call adds a section but stores nothing in it: the
    // marker stays 0 and no EXIF data can be read back.
    JpegDataSetExif(data.get(), exif.get());
    ASSERT_EQ(data->sections.size(), 1u);
    EXPECT_EQ(data->sections[0].marker, 0);
    EXPECT_EQ(JpegDataGetExif(data.get()), nullptr);
}

// Counts what an ExifData frees through its allocator, to see when it is destroyed.
int freedBlocks = 0;
// The memory is zeroed, as it is with libexif's own default allocator.
void* CountingAlloc(ExifLong size) { return std::calloc(size, 1); }
void* CountingRealloc(void* block, ExifLong size) { return std::realloc(block, size); }
void CountingFree(void* block) {
    ++freedBlocks;
    std::free(block);
}

TEST(JpegDataTest, RetainedContainerIsDestroyedAtTheSecondRelease) {
    ExifMem* mem = exif_mem_new(CountingAlloc, CountingRealloc, CountingFree);
    ExifData* exif = exif_data_new_mem(mem);
    // The EXIF data keeps its own reference to the allocator.
    exif_mem_unref(mem);
    JpegData* data = JpegDataCreate();
    // Setting EXIF data on an empty container stores nothing, so a section is added first.
    JpegDataAddSection(data);
    JpegDataSetExif(data, exif);
    ASSERT_EQ(data->sections.size(), 2u);
    // From here on the container holds the only reference to the EXIF data, so its blocks are
    // freed exactly when the container lets go of it.
    exif_data_unref(exif);
    // Building the data may already have freed blocks, so counting starts here.
    freedBlocks = 0;
    JpegDataRetain(data);
    EXPECT_EQ(data->referenceCount, 2u);
    JpegDataRelease(data);
    EXPECT_EQ(freedBlocks, 0);
    // The container may still be read after the first release, because one reference remains.
    EXPECT_EQ(data->referenceCount, 1u);
    JpegDataRelease(data);
    EXPECT_GT(freedBlocks, 0);
}

TEST(JpegDataTest, PayloadTooLongForItsSegmentFailsTheSerialization) {
    LogCapture capture;
    JpegDataPtr data(JpegDataCreate());
    JpegDataSetLog(data.get(), capture.Log());
    JpegDataAddSection(data.get());
    data->sections[0].marker = 0xFE;
    // The length field has 16 bits and counts itself, so the longest payload is 65535 - 2 = 65533
    // bytes. With two marker bytes and two length bytes that makes 65537. One byte more cannot be
    // expressed and must fail as a whole instead of wrapping to a small length.
    data->sections[0].content.assign(65533, 'c');
    EXPECT_EQ(Serialize(data.get()).size(), 65537u);
    data->sections[0].content.push_back('c');
    unsigned char* buffer = nullptr;
    std::uint32_t size = 0;
    JpegDataSerialize(data.get(), &buffer, &size);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(
        capture.Messages(),
        std::vector<std::string>{"jpeg-data 3 Section 0 holds 65534 byte(s), too many for one segment."});
}

TEST(JpegDataTest, PrintListsEverySection) {
    // The 0xD0 marker is followed by a length here and is parsed like any other segment. It has no
    // name in the table, so the listing calls it unknown. The two bytes in the heading are the
    // scan data, 12 34, and SOI and EOI get no size line.
    const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x04, 'h',  'i',  0xFF, 0xD0,
                        0x00, 0x02, 0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF, 0xD9};
    JpegDataPtr data = Parse(jpeg);
    ::testing::internal::CaptureStdout();
    JpegDataPrint(data.get());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Dumping JPEG data (2 bytes of data)...\n"
              "Section 0 (marker 0xd8 - SOI):\n"
              "  Description: Start of image\n"
              "Section 1 (marker 0xfe - COM):\n"
              "  Description: Comment\n"
              "  Size: 2\n"
              "  Unknown content.\n"
              "Section 2 (marker 0xd0 - unknown):\n"
              "  Description: Unknown marker\n"
              "  Size: 0\n"
              "  Unknown content.\n"
              "Section 3 (marker 0xda - SOS):\n"
              "  Description: Start of scan\n"
              "  Size: 0\n"
              "  Unknown content.\n"
              "Section 4 (marker 0xd9 - EOI):\n"
              "  Description: End of image\n");
}

TEST_F(JpegDataFiles, ReadFileParsesLikeTheBytes) {
    const Bytes jpeg = EncodeTestJpeg(16, 16, 3, true);
    const fs::path path = folder_ / "in.jpg";
    WriteBytes(path, jpeg);
    JpegDataPtr data(JpegDataFromFile(path.c_str()));
    EXPECT_EQ(Markers(*data), Markers(*Parse(jpeg)));
    EXPECT_EQ(Serialize(data.get()), jpeg);
}

TEST_F(JpegDataFiles, ReadFileLogsPathsItCannotRead) {
    const fs::path missing = folder_ / "missing.jpg";
    // The two failures have different messages: a missing path is reported as invalid, while a
    // folder exists but cannot be read as a file.
    const struct {
        fs::path path;
        std::string message;
    } cases[] = {
        {missing, "jpeg-data 3 Path '" + missing.string() + "' invalid."},
        {folder_, "jpeg-data 3 Could not read '" + folder_.string() + "'."},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        JpegDataPtr data(JpegDataCreate());
        JpegDataSetLog(data.get(), capture.Log());
        JpegDataReadFile(data.get(), c.path.c_str());
        EXPECT_EQ(capture.Messages(), std::vector<std::string>{c.message});
        // A failed read leaves the container empty.
        EXPECT_TRUE(data->sections.empty());
    }
}

TEST_F(JpegDataFiles, WriteFileReplacesTheFileWhole) {
    const Bytes jpeg = EncodeTestJpeg(16, 16, 3, false);
    const fs::path path = folder_ / "out.jpg";
    // If the new bytes were written over the old ones without cutting the file, the rest of a
    // longer old file would stay behind them.
    WriteBytes(path, Bytes(10000, 'o'));
    EXPECT_EQ(JpegDataWriteFile(Parse(jpeg).get(), path.c_str()), 1);
    EXPECT_EQ(ReadBytes(path), jpeg);
    // A single entry shows that no temporary file is left beside the result.
    EXPECT_EQ(scratch_.EntryCount(), 1u);
}

TEST_F(JpegDataFiles, FailedWritesLeaveTheOriginalAndNoPartialFile) {
    const Bytes original(300, 'o');
    const fs::path path = folder_ / "out.jpg";
    WriteBytes(path, original);
    JpegDataPtr empty(JpegDataCreate());
    // An empty container has nothing to write, which counts as a failure and must not truncate the
    // existing file.
    EXPECT_EQ(JpegDataWriteFile(empty.get(), path.c_str()), 0);
    EXPECT_EQ(
        JpegDataWriteFile(Parse(EncodeTestJpeg(8, 8, 1, false)).get(), (folder_ / "no/out.jpg").c_str()), 0);

    // Encoded and parsed in the parent, so the size limit in the child touches only the write
    // under test.
    JpegDataPtr large = Parse(EncodeTestJpeg(64, 64, 3, false));
    // A file-size limit below the JPEG's size makes the write itself fail, in a child process.
    EXPECT_EXIT(std::_Exit(WriteFileUnderSizeLimit(large.get(), path, 100) == 0 ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
    // The original's 300 bytes are themselves above the limit of 100, so finding all of them shows
    // that the file was not rewritten in place.
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(scratch_.EntryCount(), 1u);
}

// One trip through a file: the EXIF data read back, the file's bytes, and what the parsed
// container serializes to. The last two show whether parsing lost anything.
struct ExifRoundTrip {
    ExifDataPtr reread;
    Bytes file;
    Bytes reserialized;
};

// Writes exif into a libjpeg-turbo JPEG with JpgAddExif, then reads the file's sections and EXIF data back.
ExifRoundTrip WriteAndReadExif(const fs::path& folder, ExifData* exif) {
    const fs::path input = folder / "intermediate.jpg";
    const fs::path output = folder / "with-exif.jpg";
    WriteBytes(input, EncodeTestJpeg(24, 16, 3, false));
    // The checks here are EXPECT and not ASSERT, because an ASSERT can only be used in a function
    // that returns void.
    EXPECT_EQ(JpgAddExif(input.c_str(), output.c_str(), exif), 1);
    JpegDataPtr data(JpegDataFromFile(output.c_str()));
    EXPECT_GE(data->sections.size(), 2u);
    EXPECT_EQ(Markers(*data).front(), JpegMarkerSOI);
    // The checked access throws if the second section is missing, since the size check above does
    // not stop the function.
    EXPECT_EQ(Markers(*data).at(1), JpegMarkerAPP1);
    return {ExifDataPtr(JpegDataGetExif(data.get())), ReadBytes(output), Serialize(data.get())};
}

TEST_F(JpegDataFiles, ExifWrittenByJpgAddExifComesBackEqual) {
    ExifDataPtr exif = MakeExif();
    const ExifRoundTrip trip = WriteAndReadExif(folder_, exif.get());
    ASSERT_NE(trip.reread, nullptr);
    EXPECT_EQ(ExifEntries(trip.reread.get()), ExifEntries(exif.get()));
    // The file was written from the same kind of container, so parsing and serializing it again
    // must reproduce each byte.
    EXPECT_EQ(trip.reserialized, trip.file);
}

// A camera's EXIF data comes back as libexif reads its block: libexif drops tags it does not know and
// lays a maker note out anew when it saves one, so neither the entries nor the bytes stay exactly the same.
TEST_F(JpegDataFiles, PhotoExifWrittenByJpgAddExifComesBackAsLibexifReadsIt) {
    ORMILO_REQUIRE_SAMPLES();
    ExifDataPtr exif(GetHeicExifFromFile(ormilo::test::SamplePath("ph_L_exif_xmp_iptc.heic").c_str()));
    ASSERT_NE(exif, nullptr);
    const Bytes block = SavedExifBlock(exif.get());
    // The expected data goes through one save and one read, the same steps the EXIF data takes on
    // its way through the file, so both sides have lost the same tags.
    const ExifDataPtr expected(
        exif_data_new_from_data(block.data(), static_cast<unsigned int>(block.size())));
    const ExifRoundTrip trip = WriteAndReadExif(folder_, exif.get());
    ASSERT_NE(trip.reread, nullptr);
    EXPECT_EQ(ExifEntries(trip.reread.get()), ExifEntries(expected.get()));
    EXPECT_EQ(trip.reserialized.size(), trip.file.size());
}

}  // namespace
