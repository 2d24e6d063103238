/*
 * Checks how ParseExifBlock turns a whole Exif block into a HeicExifInfo record. ExifBlockBuilder
 * lays out IFD0, the EXIF IFD and the GPS IFD, and Parse runs the parser on a fresh record while
 * catching what it prints. The tests cover the result codes for broken headers and misplaced IFDs,
 * the fields stored for well-formed entries, and the entries that are passed over or logged. What
 * was stored before an error stays in the record, so some tests check fields next to a result of
 * 1985. The last test covers clearing and moving the record by itself.
 */
#include "exif/ParseExifBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/ExifBlockBuilder.h"

namespace {

using ormilo::test::ExifBlockBuilder;
using ormilo::test::TiffEntry;

struct Parsed {
    int result;
    HeicExifInfo info;
    std::string printed;
};

Parsed Parse(const std::vector<uint8_t>& block) {
    Parsed parsed;
    // The parser reports tags that it does not keep on standard output. Capturing starts just
    // before the call and ends just after it, so printed holds nothing else; gtest allows one
    // capture at a time.
    testing::internal::CaptureStdout();
    parsed.result = ParseExifBlock(parsed.info, block.data(), static_cast<uint32_t>(block.size()));
    parsed.printed = testing::internal::GetCapturedStdout();
    return parsed;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class ParseExifBlockBothOrders : public testing::TestWithParam<bool> {
  protected:
    bool le() const { return GetParam(); }
    ExifBlockBuilder Builder() const { return ExifBlockBuilder(GetParam()); }
};
INSTANTIATE_TEST_SUITE_P(ByteOrder, ParseExifBlockBothOrders, testing::Bool(),
                         [](const auto& info) { return info.param ? "Intel" : "Motorola"; });

TEST(ParseExifBlockHeader, ResultCodesOfTheHeader) {
    struct Case {
        std::string bytes;
        int expected;
    };
    const std::string zeros(8, '\0');
    // 1983 stands for a missing or damaged Exif marker, 1984 for an unknown byte order mark, 1985
    // for a header that is too short, a wrong magic number or an IFD0 that does not fit. The
    // length is tested before the mark: XX gives 1985 with 13 bytes and 1984 with 14, the full 6 +
    // 8. The II+ case has enough zeros after it for an empty IFD0, so only its magic number is
    // wrong. The last case just fits: 14 + 2 count bytes + 4 bytes of next offset = 20.
    for (const Case& c : {Case{"Exif", 1983}, Case{std::string("Exif\0", 5), 1983},
                          Case{std::string("Exif\0\1II*\0\10\0\0\0", 14), 1983},
                          Case{std::string("Exif\0\0II*\0\10\0\0", 13), 1985},
                          Case{std::string("Exif\0\0XX*\0\10\0\0", 13), 1985},
                          Case{std::string("Exif\0\0XX*\0\10\0\0\0", 14), 1984},
                          Case{std::string("Exif\0\0MI\0*\0\0\0\10", 14), 1984},
                          Case{std::string("Exif\0\0II+\0\10\0\0\0", 14) + zeros, 1985},
                          Case{std::string("Exif\0\0MM\0*\0\0\0\10\0\0\0\0\0\0", 20), 0}}) {
        EXPECT_EQ(Parse(Bytes(c.bytes)).result, c.expected) << testing::PrintToString(c.bytes);
    }
    HeicExifInfo info;
    // A null pointer is answered like a missing marker, even with a length of 100.
    EXPECT_EQ(ParseExifBlock(info, nullptr, 100), 1983);
}

// Both orders are tested so that the results cannot both come from the field's starting value: at
// least one of 0 and 1 must have been set by the parser, although the magic byte + is refused.
TEST(ParseExifBlockHeader, ByteAlignIsSetBeforeTheMagicTest) {
    const Parsed motorola = Parse(Bytes(std::string("Exif\0\0MM\0+\0\0\0\10\0\0", 16)));
    EXPECT_EQ(motorola.result, 1985);
    EXPECT_EQ(motorola.info.ByteAlign, 0);
    const Parsed intel = Parse(Bytes(std::string("Exif\0\0II+\0\10\0\0\0\0\0", 16)));
    EXPECT_EQ(intel.info.ByteAlign, 1);
}

TEST(ParseExifBlockHeader, EmptyBigEndianIfd0ChangesOnlyByteAlign) {
    const Parsed parsed = Parse(ExifBlockBuilder(false).Build());
    EXPECT_EQ(parsed.result, 0);
    EXPECT_EQ(parsed.info.ByteAlign, 0);
    EXPECT_EQ(parsed.info.Orientation, 0);
    EXPECT_EQ(parsed.info.GpsLatitudeRef, '?');
    EXPECT_EQ(parsed.printed, "");
}

TEST_P(ParseExifBlockBothOrders, Ifd0OutsideTheBlockGives1985) {
    std::vector<uint8_t> block = Builder().Ifd0({TiffEntry::Short(274, {6})}).Build();
    const auto patchIfd0Offset = [&](uint32_t offset) {
        std::vector<uint8_t> patched = block, field;
        ExifBlockBuilder(le()).Put32(field, offset);
        // The IFD0 offset stands at 6 + 4 = 10, after the Exif marker, the byte order mark and the
        // magic number.
        std::copy(field.begin(), field.end(), patched.begin() + 10);
        return patched;
    };
    const auto size = static_cast<uint32_t>(block.size());
    // TIFF offsets count from position 6, so 0xFFFFFFFA + 6 would wrap to 0 in 32 bits and
    // 0xFFFFFFFF + 6 to 5. Both would then look like positions inside the block.
    EXPECT_EQ(Parse(patchIfd0Offset(0xFFFFFFFAu)).result, 1985);  // position 2^32, not 0
    EXPECT_EQ(Parse(patchIfd0Offset(0xFFFFFFFFu)).result, 1985);
    EXPECT_EQ(Parse(patchIfd0Offset(size - 7)).result, 1985);  // the count does not fit
    EXPECT_EQ(Parse(patchIfd0Offset(size - 8)).result, 1985);  // a count of 0 fits, the next offset does not
    block.pop_back();                                          // the next-IFD offset does not fit
    EXPECT_EQ(Parse(block).result, 1985);
}

TEST_P(ParseExifBlockBothOrders, LinkedIfdsOutsideTheBlockAreSkippedOrGive1985) {
    ExifBlockBuilder order = Builder();
    const auto withPointer = [&](uint16_t pointerTag, uint32_t offset) {
        return order.Ifd0({TiffEntry::Ascii(271, "Maker"), TiffEntry::Raw(pointerTag, 4, 1, offset)}).Build();
    };
    const uint32_t size = static_cast<uint32_t>(withPointer(34665, 0).size());
    for (uint16_t pointer : {34665, 34853}) {
        // An offset of size - 9 is position size - 3, where 4 bytes do not fit. 0xFFFFFFFC + 6
        // would wrap to 2 and 0xFFFFFFFF + 6 to 5, both inside the block, so the sum must be taken
        // without wrapping.
        for (uint32_t offset : {size - 9, 0xFFFFFFFCu, 0xFFFFFFFFu}) {  // position + 4 past the end: skipped
            const Parsed parsed = Parse(withPointer(pointer, offset));
            EXPECT_EQ(parsed.result, 0) << pointer << " " << offset;
            EXPECT_EQ(parsed.info.Make, "Maker");
        }
        // One byte earlier the 4 bytes just fit, so the IFD is entered instead of skipped and its
        // oversized count becomes an error. Make was stored during the IFD0 walk and stays.
        const Parsed cut =
            Parse(withPointer(pointer, size - 10));  // visited: its count, read from the text, is far too big
        EXPECT_EQ(cut.result, 1985) << pointer;
        EXPECT_EQ(cut.info.Make, "Maker");
    }
}

TEST_P(ParseExifBlockBothOrders, ExifEntriesThatDoNotFitGive1985ButIfd0FieldsStay) {
    std::vector<uint8_t> block =
        Builder().Ifd0({TiffEntry::Short(274, {6})}).Exif({TiffEntry::Short(34855, {100})}).Build();
    // The EXIF IFD directly follows IFD0 (8 + 2 + 2 * 12 + 4 = 38); claim 1000 entries there.
    const size_t exifCount = 6 + 38;
    // 1000 is 0x03E8, stored as E8 03 in little-endian and 03 E8 in big-endian. That many entries
    // would need 12000 bytes.
    block[exifCount] = le() ? 0xE8 : 0x03;
    block[exifCount + 1] = le() ? 0x03 : 0xE8;
    const Parsed parsed = Parse(block);
    EXPECT_EQ(parsed.result, 1985);
    EXPECT_EQ(parsed.info.Orientation, 6);
    // The ISO entry itself is intact, but the count is refused before the EXIF entries are stored.
    EXPECT_EQ(parsed.info.ISOSpeedRatings, 0);
}

TEST_P(ParseExifBlockBothOrders, StoresTheRecordFieldsOfAPhoneBlock) {
    // The tags 36880 to 36882 come last, out of numeric order, so the walk must not depend on
    // sorted tags. The empty log checked below shows that the parser knows the tags listed here.
    const Parsed parsed =
        Parse(Builder()
                  .Ifd0({TiffEntry::Ascii(270, "desc"), TiffEntry::Ascii(271, "Apple"),
                         TiffEntry::Ascii(272, "iPhone XS"), TiffEntry::Short(274, {6}),
                         TiffEntry::Rational(282, {72000, 1000}), TiffEntry::Rational(283, {300, 1}),
                         TiffEntry::Short(296, {2}), TiffEntry::Short(531, {1}), TiffEntry::Short(258, {8}),
                         TiffEntry::Ascii(305, "12.1"), TiffEntry::Ascii(306, "2019:01:02 03:04:05"),
                         TiffEntry::Ascii(33432, "me")})
                  .Exif({TiffEntry::Rational(33434, {1, 60}),
                         TiffEntry::Rational(33437, {9, 5}),
                         TiffEntry::Short(34850, {2}),
                         TiffEntry::Short(34855, {25}),
                         TiffEntry::Bytes(36864, 7, "0231"),
                         TiffEntry::Ascii(36867, "2019:01:02 03:04:05"),
                         TiffEntry::Ascii(36868, "2019:01:02 03:04:06"),
                         TiffEntry::Bytes(37121, 7, std::string("\1\2\3\0", 4)),
                         TiffEntry::Rational(37377, {0xFFFFFFFFu, 3}, kTiffSRational),
                         TiffEntry::Rational(37378, {169, 100}),
                         TiffEntry::Rational(37379, {0xFFFFFFFEu, 7}),
                         TiffEntry::Rational(37380, {0xFFFFFFFFu, 3}, kTiffSRational),
                         TiffEntry::Rational(37382, {150, 100}),
                         TiffEntry::Short(37383, {5}),
                         TiffEntry::Short(37385, {5}),
                         TiffEntry::Rational(37386, {17, 4}),
                         TiffEntry::Short(37396, {100, 200}),
                         TiffEntry::Bytes(37500, 7, std::string("Apple iOS\0MN", 12)),
                         TiffEntry::Ascii(37521, "123"),
                         TiffEntry::Ascii(37522, "456"),
                         TiffEntry::Bytes(40960, 7, "0100"),
                         TiffEntry::Short(40961, {65535}),
                         TiffEntry::Long(40962, {4032}),
                         TiffEntry::Short(40963, {3024}),
                         TiffEntry::Rational(41486, {3, 2}),
                         TiffEntry::Rational(41487, {5, 2}),
                         TiffEntry::Short(41488, {3}),
                         TiffEntry::Short(41495, {2}),
                         TiffEntry::Bytes(41729, 7, "\1"),
                         TiffEntry::Short(41986, {1}),
                         TiffEntry::Short(41987, {1}),
                         TiffEntry::Short(41989, {26}),
                         TiffEntry::Short(41990, {3}),
                         TiffEntry::Rational(42034, {17, 4, 6, 1, 9, 5, 12, 5}),
                         TiffEntry::Ascii(42035, "Apple"),
                         TiffEntry::Ascii(42036, "iPhone XS back camera"),
                         TiffEntry::Short(42080, {2}),
                         TiffEntry::Ascii(36880, "+01:00"),
                         TiffEntry::Ascii(36881, "+02:00"),
                         TiffEntry::Ascii(36882, "+03:00")})
                  .Build());
    ASSERT_EQ(parsed.result, 0);
    EXPECT_EQ(parsed.printed, "");
    const HeicExifInfo& i = parsed.info;
    EXPECT_EQ(i.ByteAlign, le() ? 1 : 0);
    EXPECT_EQ(i.ImageDescription, "desc");
    EXPECT_EQ(i.Make, "Apple");
    EXPECT_EQ(i.Model, "iPhone XS");
    EXPECT_EQ(i.Orientation, 6);
    EXPECT_EQ(i.XResolution.numerator, 72000u);  // the whole rational is kept
    EXPECT_EQ(i.XResolution.denominator, 1000u);
    EXPECT_EQ(i.YResolution.numerator, 300u);
    EXPECT_EQ(i.YResolution.denominator, 1u);
    EXPECT_EQ(i.ResolutionUnit, 2);
    EXPECT_EQ(i.YCbCrPositioning, 1);
    EXPECT_EQ(i.BitsPerSample, 8);
    EXPECT_EQ(i.Software, "12.1");
    EXPECT_EQ(i.DateTime, "2019:01:02 03:04:05");
    EXPECT_EQ(i.Copyright, "me");
    EXPECT_EQ(i.ExposureTime.numerator, 1u);
    EXPECT_EQ(i.ExposureTime.denominator, 60u);
    EXPECT_EQ(i.FNumber.numerator, 9u);
    EXPECT_EQ(i.ExposureProgram, 2);
    EXPECT_EQ(i.ISOSpeedRatings, 25);
    EXPECT_EQ(i.ExifVersion, "0231");
    EXPECT_EQ(i.DateTimeOriginal, "2019:01:02 03:04:05");
    EXPECT_EQ(i.DateTimeDigitized, "2019:01:02 03:04:06");
    EXPECT_EQ(i.ComponentsConfiguration, "\1\2\3");
    EXPECT_DOUBLE_EQ(i.ShutterSpeedValue.value, -1.0 / 3);
    EXPECT_EQ(i.ApertureValue.numerator, 169u);
    // Brightness is kept as signed words: 0xFFFFFFFE becomes -2. Exposure bias below keeps its raw
    // word 0xFFFFFFFF beside the signed value -1/3.
    EXPECT_EQ(i.BrightnessValue.numerator, -2);
    EXPECT_EQ(i.BrightnessValue.denominator, 7);
    EXPECT_DOUBLE_EQ(i.ExposureBiasValue.value, -1.0 / 3);
    EXPECT_EQ(i.ExposureBiasValue.numerator, 0xFFFFFFFFu);
    EXPECT_EQ(i.SubjectDistance.numerator, 150u);
    EXPECT_EQ(i.SubjectDistance.denominator, 100u);
    EXPECT_DOUBLE_EQ(i.SubjectDistance.value, 1.5);
    EXPECT_EQ(i.MeteringMode, 5);
    // Flash 5 is binary 101: bit 0 gives fired = 1, bits 1 and 2 give returned light = 2, and the
    // whole number is kept too.
    EXPECT_EQ(i.FlashFired, 1);
    EXPECT_EQ(i.FlashReturnedLight, 2);
    EXPECT_EQ(i.Flash, 5);
    EXPECT_DOUBLE_EQ(i.FocalLength.value, 4.25);
    EXPECT_EQ(i.SubjectArea, "100, 200");
    // The maker note is binary, so the zero byte in its middle must not end it.
    EXPECT_EQ(i.MakerNote, std::string("Apple iOS\0MN", 12));
    EXPECT_EQ(i.SubSecTimeOriginal, "123");
    EXPECT_EQ(i.SubSecTimeDigitized, "456");
    EXPECT_EQ(i.FlashpixVersion, "0100");
    EXPECT_EQ(i.ColorSpace, 65535);
    EXPECT_EQ(i.PixelXDimension, 4032u);
    EXPECT_EQ(i.PixelYDimension, 3024u);
    EXPECT_DOUBLE_EQ(i.FocalPlaneXResolution.value, 1.5);
    EXPECT_DOUBLE_EQ(i.FocalPlaneYResolution.value, 2.5);
    EXPECT_EQ(i.FocalPlaneResolutionUnit, 3);
    EXPECT_EQ(i.SensingMethod, 2);
    EXPECT_EQ(i.SceneType, "\1");
    EXPECT_EQ(i.ExposureMode, 1);
    EXPECT_EQ(i.WhiteBalance, 1);
    EXPECT_EQ(i.FocalLengthIn35mmFilm, 26);
    EXPECT_EQ(i.SceneCaptureType, 3);
    // Tag 42034 holds four rationals in the order focal length minimum and maximum, then f-stop
    // minimum and maximum: 17/4, 6/1, 9/5 and 12/5.
    EXPECT_DOUBLE_EQ(i.LensFocalLengthMin.value, 4.25);
    EXPECT_DOUBLE_EQ(i.LensFocalLengthMax.value, 6);
    EXPECT_DOUBLE_EQ(i.LensFStopMin.value, 1.8);
    EXPECT_DOUBLE_EQ(i.LensFStopMax.value, 2.4);
    EXPECT_EQ(i.LensMake, "Apple");
    EXPECT_EQ(i.LensModel, "iPhone XS back camera");
    EXPECT_EQ(i.CompositeImage, 2);
    EXPECT_EQ(i.OffsetTime, "+01:00");
    EXPECT_EQ(i.OffsetTimeOriginal, "+02:00");
    EXPECT_EQ(i.OffsetTimeDigitized, "+03:00");
}

TEST_P(ParseExifBlockBothOrders, StoresTheGpsFields) {
    const Parsed parsed = Parse(
        Builder()
            .Gps({TiffEntry::Ascii(1, "S"), TiffEntry::Rational(2, {10, 1, 30, 1, 36, 1}),
                  TiffEntry::Rational(4, {20, 1, 15, 1, 0, 1}), TiffEntry::Ascii(3, "W"),
                  TiffEntry::Bytes(5, 1, "\1"), TiffEntry::Rational(6, {100, 1}),
                  TiffEntry::Rational(11, {5, 2}), TiffEntry::Ascii(12, "K"), TiffEntry::Rational(13, {3, 1}),
                  TiffEntry::Ascii(16, "T"), TiffEntry::Rational(17, {270, 1}), TiffEntry::Ascii(23, "M"),
                  TiffEntry::Rational(24, {90, 1}), TiffEntry::Ascii(29, "2019:01:02"),
                  TiffEntry::Rational(31, {5, 1})})
            .Build());
    ASSERT_EQ(parsed.result, 0);
    const HeicExifInfo& i = parsed.info;
    EXPECT_EQ(i.GpsLatitudeRef, 'S');
    // 10 degrees, 30 minutes and 36 seconds are 10 + 0.5 + 0.01 = 10.51, negative for S. The
    // seconds rational is still kept as stored beside the result.
    EXPECT_DOUBLE_EQ(i.GpsLatitude, -((10.0 + 30.0 / 60) + 36.0 / 3600));
    EXPECT_NEAR(i.GpsLatitude, -10.51, 1e-12);
    EXPECT_EQ(i.GpsLatSeconds.numerator, 36u);
    EXPECT_EQ(i.GpsLongitudeRef, 'W');  // the ref after the value still turns it negative
    EXPECT_DOUBLE_EQ(i.GpsLongitude, -20.25);
    EXPECT_EQ(i.GpsAltitudeRef, 1);
    // A reference of 1 means below sea level, so the value turns negative while numerator and
    // denominator stay as stored.
    EXPECT_DOUBLE_EQ(i.GpsAltitude.value, -100);
    EXPECT_EQ(i.GpsAltitude.numerator, 100u);
    EXPECT_EQ(i.GpsAltitude.denominator, 1u);
    EXPECT_DOUBLE_EQ(i.GpsDop, 2.5);
    EXPECT_EQ(i.GpsSpeedRef, 'K');
    EXPECT_EQ(i.GpsSpeed.numerator, 3u);
    EXPECT_EQ(i.GpsImgDirectionRef, 'T');
    EXPECT_EQ(i.GpsImgDirection.numerator, 270u);
    EXPECT_EQ(i.GpsDestBearingRef, 'M');
    EXPECT_EQ(i.GpsDestBearing.numerator, 90u);
    EXPECT_EQ(i.GpsDateStamp, "2019:01:02");
    EXPECT_EQ(i.GpsHPositioningError.numerator, 5u);
}

TEST_P(ParseExifBlockBothOrders, GpsEntriesOfTheWrongShapeStoreNothing) {
    // These entries break the expected shape in different ways: an empty reference text, two or
    // four rationals where three are needed, a wrong type, a count of 0, or values outside the
    // block. None of them makes the block fail: the result is 0, the checked fields keep their
    // starting values and nothing is logged.
    const Parsed parsed = Parse(
        Builder()
            .Gps({TiffEntry::Raw(1, 2, 2, 0), TiffEntry::Rational(2, {10, 1, 30, 1}),
                  TiffEntry::Rational(4, {10, 1, 30, 1, 36, 1, 0, 1}), TiffEntry::Short(6, {100}),
                  TiffEntry::Rational(13, {3, 1}, kTiffSRational), TiffEntry::Raw(17, 5, 0, 0),
                  TiffEntry::Raw(24, 5, 1, 0xFFFFFFF0u), TiffEntry::Raw(31, 5, 1, 0xFFFFFFFFu),
                  TiffEntry::Short(12, {'K'}), TiffEntry::Raw(29, 2, 4000, 8), TiffEntry::Raw(5, 3, 1, 0)})
            .Build());
    ASSERT_EQ(parsed.result, 0);
    const HeicExifInfo& i = parsed.info;
    EXPECT_EQ(i.GpsLatitudeRef, '?');
    EXPECT_EQ(i.GpsLatDegrees.numerator, 0u);
    EXPECT_EQ(i.GpsLonDegrees.numerator, 0u);
    EXPECT_EQ(i.GpsAltitude.numerator, 0u);
    EXPECT_EQ(i.GpsSpeed.numerator, 0u);
    EXPECT_EQ(i.GpsImgDirection.numerator, 0u);
    EXPECT_EQ(i.GpsDestBearing.numerator, 0u);
    EXPECT_EQ(i.GpsHPositioningError.numerator, 0u);
    EXPECT_EQ(i.GpsSpeedRef, 0);
    EXPECT_EQ(i.GpsDateStamp, "");
    EXPECT_EQ(parsed.printed, "");
}

TEST_P(ParseExifBlockBothOrders, GpsLatitudeWithoutRefStaysPositiveAndShortDateStampsStandInline) {
    const Parsed parsed = Parse(Builder()
                                    .Gps({TiffEntry::Rational(2, {10, 1, 30, 1, 36, 1}),
                                          TiffEntry::Raw(1, 2, 2, 0), TiffEntry::Bytes(29, 2, "ab\0c")})
                                    .Build());
    EXPECT_EQ(parsed.info.GpsLatitudeRef, '?');
    EXPECT_NEAR(parsed.info.GpsLatitude, 10.51, 1e-12);
    EXPECT_EQ(parsed.info.GpsDateStamp, "ab");
}

TEST_P(ParseExifBlockBothOrders, EmptyValuesFollowTheStorageRules) {
    // An empty value has a different effect by field. An empty Make replaces the earlier text,
    // while an empty ExifVersion or SubjectArea leaves the earlier value. A lens entry with one
    // rational fills the minimum focal length and leaves the maximum at 0. The ISO entry comes
    // last to show that none of these stops the walk.
    const Parsed parsed =
        Parse(Builder()
                  .Ifd0({TiffEntry::Ascii(271, "first"), TiffEntry::Raw(271, 2, 0, 0)})
                  .Exif({TiffEntry::Bytes(36864, 7, "0231"), TiffEntry::Raw(36864, 7, 0, 0),
                         TiffEntry::Raw(42080, 3, 0, 0), TiffEntry::Short(37396, {7}),
                         TiffEntry::Raw(37396, 3, 0, 0), TiffEntry::Raw(41486, 5, 0, 0),
                         TiffEntry::Rational(42034, {28, 1}), TiffEntry::Short(34855, {32})})
                  .Build());
    ASSERT_EQ(parsed.result, 0);
    EXPECT_EQ(parsed.info.Make, "");
    EXPECT_EQ(parsed.info.ExifVersion, "0231");
    EXPECT_EQ(parsed.info.CompositeImage, 0);
    EXPECT_EQ(parsed.info.SubjectArea, "7");
    EXPECT_DOUBLE_EQ(parsed.info.LensFocalLengthMin.value, 28);
    EXPECT_EQ(parsed.info.LensFocalLengthMax.numerator, 0u);
    EXPECT_EQ(parsed.info.ISOSpeedRatings, 32);  // the walk went on
}

TEST_P(ParseExifBlockBothOrders, ExposureBiasWithZeroDenominatorKeepsTheWords) {
    const Parsed parsed =
        Parse(Builder().Exif({TiffEntry::Rational(37380, {0xFFFFFFFFu, 0}, kTiffSRational)}).Build());
    // There is no quotient with a zero denominator, so the value is 0 while both words stay as
    // stored.
    EXPECT_EQ(parsed.info.ExposureBiasValue.value, 0.0);
    EXPECT_EQ(parsed.info.ExposureBiasValue.numerator, 0xFFFFFFFFu);
    EXPECT_EQ(parsed.info.ExposureBiasValue.denominator, 0u);
}

TEST_P(ParseExifBlockBothOrders, FieldsOfAnotherTypeArePassedOverSilently) {
    // These tags are known but come in another type: Orientation and Flash as long, Make as
    // undefined bytes, SubjectDistance as signed rational, ExifVersion as text. They are skipped
    // with no message, unlike unknown tags, which are logged.
    const Parsed parsed = Parse(Builder()
                                    .Ifd0({TiffEntry::Long(274, {6}), TiffEntry::Bytes(271, 7, "Make")})
                                    .Exif({TiffEntry::Rational(37382, {1, 1}, kTiffSRational),
                                           TiffEntry::Ascii(36864, "0231"), TiffEntry::Long(37385, {1})})
                                    .Build());
    EXPECT_EQ(parsed.result, 0);
    EXPECT_EQ(parsed.printed, "");
    EXPECT_EQ(parsed.info.Orientation, 0);
    EXPECT_EQ(parsed.info.Make, "");
    EXPECT_EQ(parsed.info.SubjectDistance.numerator, 0u);
    EXPECT_EQ(parsed.info.ExifVersion, "");
    EXPECT_EQ(parsed.info.Flash, 0);
}

TEST_P(ParseExifBlockBothOrders, LogsEveryTagThatItDoesNotKeep) {
    const Parsed parsed = Parse(
        Builder()
            .Ifd0({TiffEntry::Short(259, {6}), TiffEntry::Raw(271, 13, 1, 0), TiffEntry::Short(274, {3}),
                   TiffEntry::Short(316, {1}), TiffEntry::Short(315, {1}), TiffEntry::Short(50000, {1}),
                   TiffEntry::Raw(272, 2, 100, 0xFFFFFF00u)})
            .Exif({TiffEntry::Rational(41483, {1, 1}), TiffEntry::Raw(34665, 4, 1, 8),
                   TiffEntry::Raw(34853, 4, 1, 8), TiffEntry::Ascii(271, "x"), TiffEntry::Short(37381, {1})})
            .Gps({TiffEntry::Rational(7, {1, 1, 2, 1, 3, 1}), TiffEntry::Short(40, {1}),
                  TiffEntry::Bytes(0, 1, "\2\2\0\0")})
            .Build());
    EXPECT_EQ(parsed.result, 0);
    EXPECT_EQ(parsed.info.Orientation, 3);  // read after the refused entry
    // Lines come in walking order: IFD0, then EXIF, then GPS. The number 255 is the tag of a
    // refused entry, here one of type 13 and one with text at 0xFFFFFF00, so the log does not show
    // which tag it was. Treatment depends on the IFD: 271 is Make in IFD0 but just a logged number
    // in EXIF. Pointer tags inside the EXIF IFD are logged, not followed.
    EXPECT_EQ(parsed.printed,
              "EXIF_TAG_COMPRESSION untreated \n"
              "[255] untreated \n"
              "0x13C untreated \n"
              "EXIF_TAG_TRANSFER_FUNCTION untreated \n"
              "[50000] untreated \n"
              "[255] untreated \n"
              "EXIF_TAG_FLASH_ENERGY untreated \n"
              "EXIF_TAG_IMAGE_RESOURCES untreated \n"
              "[34853] untreated \n"
              "[271] untreated \n"
              "EXIF_TAG_MAX_APERTURE_VALUE untreated \n"
              "EXIF_TAG_GPS_TIME_STAMP untreated \n"
              "[40] untreated \n"
              "EXIF_TAG_GPS_VERSION_ID untreated \n");
}

TEST_P(ParseExifBlockBothOrders, PointersBackToIfd0AreVisitedOnceAndTheLastPointerCounts) {
    // Both pointers name IFD0 itself (TIFF offset 8): each IFD is still walked once, nothing loops.
    const Parsed parsed =
        Parse(Builder()
                  .Ifd0({TiffEntry::Short(274, {8}), TiffEntry::Raw(34665, 4, 1, 0xFFFFFFFFu),
                         TiffEntry::Raw(34665, 4, 1, 8), TiffEntry::Raw(34853, 4, 1, 8)})
                  .Build());
    EXPECT_EQ(parsed.result, 0);
    EXPECT_EQ(parsed.info.Orientation, 8);
    // The first walk over IFD0 prints nothing. The EXIF walk then logs the four entries, 34665 by
    // name, and the GPS walk logs the same four by number. The first four lines appear only
    // because the later pointer, 8, replaced 0xFFFFFFFF, which would have been skipped.
    EXPECT_EQ(parsed.printed,
              "[274] untreated \n"
              "EXIF_TAG_IMAGE_RESOURCES untreated \n"
              "EXIF_TAG_IMAGE_RESOURCES untreated \n"
              "[34853] untreated \n"
              "[274] untreated \n"
              "[34665] untreated \n"
              "[34665] untreated \n"
              "[34853] untreated \n");
}

TEST(HeicExifInfoRecord, ClearedValuesMovesAndValid) {
    HeicExifInfo info;
    EXPECT_FALSE(info.Valid);
    EXPECT_EQ(info.GpsLatitudeRef, '?');
    EXPECT_EQ(info.GpsLongitudeRef, '?');
    // One text is long and one short, because std::string commonly keeps short texts inside the
    // object and moves them differently. Both must end up empty in the source.
    info.Make = "a long maker name that does not fit in place";
    info.Model = "m";
    info.Orientation = 6;
    info.Valid = true;

    HeicExifInfo moved(std::move(info));
    EXPECT_EQ(moved.Make, "a long maker name that does not fit in place");
    EXPECT_EQ(moved.Orientation, 6);
    // Valid does not travel with a move: the new record starts as false although the source was
    // true.
    EXPECT_FALSE(moved.Valid);
    EXPECT_TRUE(info.Make.empty());
    EXPECT_TRUE(info.Model.empty());

    HeicExifInfo assigned;
    assigned.Valid = true;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Model, "m");
    // Move assignment leaves the target's own Valid as it was, here true, though the source holds
    // false.
    EXPECT_TRUE(assigned.Valid);
    EXPECT_TRUE(moved.Model.empty());

    assigned.GpsLatitudeRef = 'N';
    // Clear puts the fields back to their starting values, among them ? for the reference, but
    // does not touch Valid, so a caller that wants it false must set it.
    assigned.Clear();
    EXPECT_TRUE(assigned.Make.empty());
    EXPECT_EQ(assigned.Orientation, 0);
    EXPECT_EQ(assigned.GpsLatitudeRef, '?');
    EXPECT_TRUE(assigned.Valid);
}

}  // namespace
