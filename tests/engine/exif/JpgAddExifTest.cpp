/*
 * Runs JpgAddExif on generated JPEGs and checks the return value, the bytes of the output file and
 * what is left in the folder. MakeExif builds the EXIF data, SavedExifBlock gives the serialised
 * form expected in the file, and the fixture writes a fresh input into its scratch folder before
 * the test body. The size tests steer the block length through the maker note, because an APP1
 * segment has a 16-bit length. A result of 1 comes with a complete output even when the EXIF is
 * cut down or dropped.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "exif/ExifPtr.h"
#include "exif/HeicExif.h"
#include "exif/HeicExifEntries.h"
#include "jpeg/JpgAddExif.h"
#include "common/CommandOutput.h"
#include "common/JpegTestEncoder.h"
#include "common/JpegTestFile.h"
#include "common/ScratchFolder.h"

namespace {

using ormilo::test::Bytes;
using ormilo::test::CommandOutput;
using ormilo::test::EncodeTestJpeg;
using ormilo::test::ReadBytes;
using ormilo::test::SavedExifBlock;
using ormilo::test::ScratchFolder;
using ormilo::test::WriteBytes;

// ExifData with a Make and a maker note of the given size.
ExifDataPtr MakeExif(size_t makerNoteSize, size_t descriptionSize = 0) {
    ExifDataPtr exif(exif_data_new());
    exif_data_set_byte_order(exif.get(), EXIF_BYTE_ORDER_INTEL);
    HeicExifInfo info;
    info.Make = "OrmiloCam";
    info.Orientation = 6;
    // The two sizes drive the tests of overlong blocks: the maker note can be dropped to make a
    // block fit, while the description stays in it.
    info.MakerNote = std::string(makerNoteSize, 'm');
    info.ImageDescription = std::string(descriptionSize, 'd');
    AddHeicExifEntries(exif.get(), info);
    return exif;
}

// The JPEG with its 18-byte JFIF segment replaced by an APP1 segment of the EXIF block.
Bytes WithExifSegment(const Bytes& jpeg, const Bytes& block) {
    // The length field counts its own two bytes but not the marker. Being 16 bits wide, it can
    // describe blocks of up to 65533 bytes.
    const size_t length = block.size() + 2;
    Bytes out = {
        0xFF, 0xD8, 0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF)};
    out.insert(out.end(), block.begin(), block.end());
    // Skips the 2-byte start marker and the JFIF segment, so the JPEG must hold at least 20 bytes.
    out.insert(out.end(), jpeg.begin() + 20, jpeg.end());
    return out;
}

class JpgAddExifTest : public testing::Test {
  protected:
    void SetUp() override { WriteBytes(input_, jpeg_); }

    // Members are initialised in declaration order, so the folder has to stand before the two
    // paths built from it.
    ScratchFolder folder_;
    Bytes jpeg_ = EncodeTestJpeg(16, 8, 1);
    std::string input_ = folder_.File("intermediate.jpg");
    std::string output_ = folder_.File("out.JPG");
};

TEST_F(JpgAddExifTest, ReplacesTheJfifSegmentWithTheExifSegment) {
    const ExifDataPtr exif = MakeExif(100);
    const Bytes block = SavedExifBlock(exif.get());
    ASSERT_EQ(JpgAddExif(input_.c_str(), output_.c_str(), exif.get()), 1);
    const Bytes out = ReadBytes(output_);
    // 20 leading bytes go and 6 come in for the start marker, the APP1 marker and the length,
    // hence the 14.
    ASSERT_EQ(out.size(), jpeg_.size() + block.size() - 14);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0xFF, 0xD8, 0xFF, 0xE1}));
    EXPECT_EQ(out[4] * 256 + out[5], static_cast<int>(block.size() + 2));
    EXPECT_EQ(Bytes(out.begin() + 6, out.begin() + 6 + block.size()), block);
    // The explicit length 8 keeps the two zero bytes in the string; II is the TIFF mark of the
    // Intel byte order set in MakeExif.
    EXPECT_EQ(std::string(out.begin() + 6, out.begin() + 14), std::string("Exif\0\0II", 8));
    EXPECT_EQ(Bytes(out.begin() + 6 + block.size(), out.end()), Bytes(jpeg_.begin() + 20, jpeg_.end()));
    EXPECT_TRUE(ormilo::test::DecodeJpeg(out, JCS_GRAYSCALE).ok);
    EXPECT_EQ(ReadBytes(input_), jpeg_);  // the input is left as it was
    EXPECT_EQ(folder_.EntryCount(), 2u);  // no temporary file stays behind
}

TEST_F(JpgAddExifTest, AThousandByteBlockGetsTheLength1002) {
    const size_t base = SavedExifBlock(MakeExif(100).get()).size();
    // The base already holds a note of 100 bytes, so making the note longer by 1000 - base brings
    // the whole block to 1000.
    const ExifDataPtr exif = MakeExif(100 + 1000 - base);
    ASSERT_EQ(SavedExifBlock(exif.get()).size(), 1000u);
    ASSERT_EQ(JpgAddExif(input_.c_str(), output_.c_str(), exif.get()), 1);
    const Bytes out = ReadBytes(output_);
    // 1002 is 0x03EA, stored high byte first.
    EXPECT_EQ(out[4], 0x03);
    EXPECT_EQ(out[5], 0xEA);
}

// A file already at the output's name is replaced whole: by the first input, then by a second one written
// over the first output, each with the same EXIF segment. exiftool reads the data's tags and the second's
// size.
TEST_F(JpgAddExifTest, WritesTheSameSegmentTwiceAndReplacesAnExistingOutput) {
    const ExifDataPtr exif = MakeExif(10);
    const Bytes block = SavedExifBlock(exif.get());
    // The old file is much longer than the new one, so any bytes left over from it would show in
    // the comparison.
    WriteBytes(output_, Bytes(100000, 1));
    ASSERT_EQ(JpgAddExif(input_.c_str(), output_.c_str(), exif.get()), 1);
    EXPECT_EQ(ReadBytes(output_), WithExifSegment(jpeg_, block));

    const Bytes second = EncodeTestJpeg(24, 40, 3);
    WriteBytes(input_, second);
    ASSERT_EQ(JpgAddExif(input_.c_str(), output_.c_str(), exif.get()), 1);
    EXPECT_EQ(ReadBytes(output_), WithExifSegment(second, block));
    EXPECT_EQ(CommandOutput("exiftool -s3 -n -Make -Orientation -ImageWidth -ImageHeight '" + output_ + "'"),
              "OrmiloCam\n6\n24\n40\n");
}

TEST_F(JpgAddExifTest, TheLongestBlockThatFitsIsWrittenWholeTheNextLosesTheMakerNote) {
    // libexif pads every value to an even length, so block lengths are even: 65532 is the longest that fits.
    const size_t base = SavedExifBlock(MakeExif(100).get()).size();
    const ExifDataPtr longest = MakeExif(100 + 65532 - base);
    ASSERT_EQ(SavedExifBlock(longest.get()).size(), 65532u);
    ASSERT_EQ(JpgAddExif(input_.c_str(), output_.c_str(), longest.get()), 1);
    EXPECT_EQ(ReadBytes(output_).size(), jpeg_.size() + 65532 - 14);

    // Two bytes more and the length would be 65536, one above what 16 bits hold. The call still
    // succeeds, with the block that an empty maker note gives.
    const ExifDataPtr tooLong = MakeExif(100 + 65534 - base);
    ASSERT_EQ(SavedExifBlock(tooLong.get()).size(), 65534u);
    ASSERT_EQ(JpgAddExif(input_.c_str(), output_.c_str(), tooLong.get()), 1);
    const size_t withoutMakerNote = SavedExifBlock(MakeExif(0).get()).size();
    const Bytes out = ReadBytes(output_);
    EXPECT_EQ(out[4] * 256 + out[5], static_cast<int>(withoutMakerNote + 2));
    EXPECT_EQ(out.size(), jpeg_.size() + withoutMakerNote - 14);
}

TEST_F(JpgAddExifTest, ABlockTooLongForOneSegmentLosesTheMakerNoteFirst) {
    const ExifDataPtr exif = MakeExif(70000);
    ASSERT_GT(SavedExifBlock(exif.get()).size(), 65533u);
    ASSERT_EQ(JpgAddExif(input_.c_str(), output_.c_str(), exif.get()), 1);
    const Bytes out = ReadBytes(output_);
    // The size comes from the segment's own length field, less the two bytes of that field, so the
    // parser sees just what the file declares.
    const size_t blockSize = out[4] * 256 + out[5] - 2;
    ExifDataPtr written(exif_data_new_from_data(out.data() + 6, static_cast<unsigned>(blockSize)));
    EXPECT_EQ(exif_data_get_entry(written.get(), EXIF_TAG_MAKER_NOTE), nullptr);
    EXPECT_NE(exif_data_get_entry(written.get(), EXIF_TAG_MAKE), nullptr);
    EXPECT_EQ(Bytes(out.begin() + 6 + blockSize, out.end()), Bytes(jpeg_.begin() + 20, jpeg_.end()));
    // The caller's data still holds its maker note and writes the same file again.
    ASSERT_NE(exif_data_get_entry(exif.get(), EXIF_TAG_MAKER_NOTE), nullptr);
    ASSERT_EQ(JpgAddExif(input_.c_str(), output_.c_str(), exif.get()), 1);
    EXPECT_EQ(ReadBytes(output_), out);
}

TEST_F(JpgAddExifTest, ABlockTooLongEvenWithoutTheMakerNoteLeavesTheJpegWithoutExif) {
    // The bulk is in the description here, so dropping the maker note is not enough. The call
    // still returns 1, and the output equals the input, JFIF segment included.
    const ExifDataPtr exif = MakeExif(10, 70000);
    ASSERT_EQ(JpgAddExif(input_.c_str(), output_.c_str(), exif.get()), 1);
    EXPECT_EQ(ReadBytes(output_), jpeg_);
}

TEST_F(JpgAddExifTest, RefusedInputsGiveZeroAndNoOutput) {
    const ExifDataPtr exif = MakeExif(10);
    Bytes withExif = jpeg_;
    // Turns the JFIF segment into an Exif one of the same length, 16. The literal is split because
    // E is a hex digit and would be read as part of the \x10 escape.
    std::copy_n(
        "\xFF\xE1\x00\x10"
        "Exif",
        8, withExif.begin() + 2);
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                       0,    0,   0,   1,   0,    0,    0,    1,    8, 2, 0, 0,  0,   0,   0,   0};
    struct Case {
        const char* name;
        Bytes input;
    };
    for (const Case& c :
         {Case{"exif app1 first", withExif}, Case{"png", png}, Case{"empty", {}},
          Case{"19 bytes", Bytes(jpeg_.begin(), jpeg_.begin() + 19)},
          Case{"20 bytes: nothing after the block to write", Bytes(jpeg_.begin(), jpeg_.begin() + 20)}}) {
        WriteBytes(input_, c.input);
        EXPECT_EQ(JpgAddExif(input_.c_str(), output_.c_str(), exif.get()), 0) << c.name;
        EXPECT_FALSE(std::filesystem::exists(output_)) << c.name;
        EXPECT_EQ(folder_.EntryCount(), 1u) << c.name;
    }
    EXPECT_EQ(JpgAddExif(folder_.File("missing.jpg").c_str(), output_.c_str(), exif.get()), 0);
    EXPECT_EQ(JpgAddExif(folder_.Path().c_str(), output_.c_str(), exif.get()), 0);  // a directory
    WriteBytes(input_, jpeg_);
    EXPECT_EQ(JpgAddExif(input_.c_str(), folder_.File("no/such/folder/out.JPG").c_str(), exif.get()), 0);
    EXPECT_FALSE(std::filesystem::exists(output_));
}

TEST_F(JpgAddExifTest, AFailedWriteLeavesNoPartialOutput) {
    const ExifDataPtr exif = MakeExif(10);
    const Bytes big = EncodeTestJpeg(512, 512, 1);
    WriteBytes(input_, big);
    // Files may grow to 1000 bytes only: the write fails part way (EFBIG instead of the signal).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    getrlimit(RLIMIT_FSIZE, &previous);
    // Just the soft limit is lowered, so the process may raise it again after the call. The input
    // is written before that, as it exceeds the limit too.
    rlimit limited = previous;
    limited.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &limited);
    const int result = JpgAddExif(input_.c_str(), output_.c_str(), exif.get());
    setrlimit(RLIMIT_FSIZE, &previous);
    ASSERT_GT(big.size(), 1000u);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(std::filesystem::exists(output_));
    EXPECT_EQ(folder_.EntryCount(), 1u);
}

TEST(JpgAddExifDeathTest, NoSerialisedBlockStopsTheProcess) {
    ScratchFolder folder;
    // The call runs in a child process whose stderr is matched against the text, so its abort does
    // not end the test run.
    EXPECT_DEATH(JpgAddExif(folder.File("a.jpg").c_str(), folder.File("b.jpg").c_str(), nullptr),
                 "exif_data != NULL");
}

}  // namespace
