// The EXIF road end to end against exiftool: a HEIC photo converted to JPG with its EXIF data must show
// the same tags, read by exiftool, as the HEIC file itself, and libjpeg must decode the result.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "exif/ExifPtr.h"
#include "exif/HeicExif.h"
#include "jpeg/JpgAddExif.h"
#include "common/CommandOutput.h"
#include "common/JpegTestFile.h"
#include "common/ScratchFolder.h"
#include "common/TestPaths.h"
#include "heif/heif_convert.h"

namespace {

// The tags as the EXIF data holds them (not as a maker note may repeat them), and the GPS position.
const char* const kComparedTags[] = {"EXIF:Make",
                                     "EXIF:Model",
                                     "EXIF:DateTimeOriginal",
                                     "EXIF:ExposureTime",
                                     "EXIF:FNumber",
                                     "EXIF:ISO",
                                     "EXIF:FocalLength",
                                     "EXIF:LensModel",
                                     "EXIF:Orientation",
                                     "Composite:GPSLatitude",
                                     "Composite:GPSLongitude",
                                     "Composite:GPSAltitude"};

// The lines that exiftool prints, warnings included, for the file with the arguments.
std::vector<std::string> ExiftoolLines(const std::string& arguments, const std::string& path) {
    std::istringstream output(ormilo::test::CommandOutput("exiftool " + arguments + " '" + path + "' 2>&1"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(output, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// exiftool's numeric value of every compared tag, "-" for a missing one.
std::vector<std::string> ExiftoolValues(const std::string& path) {
    std::string arguments = "-s3 -f -n";
    for (const char* tag : kComparedTags) arguments += std::string(" -") + tag;
    return ExiftoolLines(arguments, path);
}

class ExifAgreement : public testing::TestWithParam<const char*> {};

void ExpectTagsCarriedOver(const std::filesystem::path& source) {
    ormilo::test::ScratchFolder folder;
    const ExifDataPtr exif(GetHeicExifFromFile(source.c_str()));
    ASSERT_NE(exif, nullptr) << source;

    std::vector<std::string> written;
    ASSERT_TRUE(OrmiloJpg(source.c_str(), folder.File("temp.hevc").c_str(), written, 90, false));
    ASSERT_FALSE(written.empty());
    const std::string output = folder.File("photo.JPG");
    ASSERT_EQ(JpgAddExif(written.front().c_str(), output.c_str(), exif.get()), 1);

    const std::vector<std::string> expected = ExiftoolValues(source.string());
    ASSERT_EQ(expected.size(), std::size(kComparedTags)) << testing::PrintToString(expected);
    const std::vector<std::string> actual = ExiftoolValues(output);
    ASSERT_EQ(actual.size(), expected.size()) << testing::PrintToString(actual);
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == "-") {
            // Absent in the photo: absent in the output too, or one of the entries that are always
            // written, with the value 0.
            EXPECT_TRUE(actual[i] == "-" || actual[i] == "0") << kComparedTags[i] << ": " << actual[i];
        } else {
            EXPECT_EQ(actual[i], expected[i]) << kComparedTags[i];
        }
    }
    EXPECT_TRUE(ormilo::test::DecodeJpeg(ormilo::test::ReadBytes(output), JCS_RGB).ok);
}

TEST(ExifAgreement, FixturePhoto) {
    ExpectTagsCarriedOver(ormilo::test::FixturePath("exif_orientation6.heic"));
}

TEST(ExifAgreement, EverySampleHasExifDataExactlyWhenExiftoolFindsSome) {
    ORMILO_REQUIRE_SAMPLES();
    size_t withExif = 0;
    for (const std::filesystem::directory_entry& file :
         std::filesystem::directory_iterator(ORMILO_SAMPLES_DIR)) {
        if (file.path().extension() != ".heic") continue;
        const std::vector<std::string> byteOrder = ExiftoolLines("-s3 -n -ExifByteOrder", file.path());
        const bool exiftoolFindsExif = !byteOrder.empty() && (byteOrder[0] == "II" || byteOrder[0] == "MM");
        testing::internal::CaptureStdout();
        const ExifDataPtr exif(GetHeicExifFromFile(file.path().c_str()));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(exif != nullptr, exiftoolFindsExif) << file.path();
        withExif += exiftoolFindsExif ? 1 : 0;
    }
    EXPECT_GT(withExif, 0u);
}

TEST_P(ExifAgreement, SamplePhoto) {
    ORMILO_REQUIRE_SAMPLES();
    ExpectTagsCarriedOver(ormilo::test::SamplePath(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Samples, ExifAgreement,
                         testing::Values("ph_L_exif_xmp_iptc.heic", "vips_heic-orientation-6.heic",
                                         "ph_pug.heic", "vips_Example1.heic"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
