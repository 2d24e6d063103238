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

// exiftool's JSON lines of every maker-note value of the file, without the file's name.
std::vector<std::string> MakerNoteValues(const std::string& path) {
    std::vector<std::string> lines = ExiftoolLines("-j -MakerNotes:all", path);
    std::erase_if(lines,
                  [](const std::string& line) { return line.find("\"SourceFile\"") != std::string::npos; });
    return lines;
}

// The JPG with EXIF of the photo, as the road writes it.
std::string JpgWithExif(const std::filesystem::path& source, const ormilo::test::ScratchFolder& folder) {
    const ExifDataPtr exif(GetHeicExifFromFile(source.c_str()));
    std::vector<std::string> written;
    if (!exif || !OrmiloJpg(source.c_str(), folder.File("temp.hevc").c_str(), written, 90, false)) return {};
    const std::string output = folder.File("photo.JPG");
    return JpgAddExif(written.front().c_str(), output.c_str(), exif.get()) == 1 ? output : std::string();
}

// The .heic files of the samples folder.
std::vector<std::filesystem::path> SampleHeicFiles() {
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::directory_entry& file :
         std::filesystem::directory_iterator(ORMILO_SAMPLES_DIR))
        if (file.path().extension() == ".heic") files.push_back(file.path());
    return files;
}

void ExpectTagsCarriedOver(const std::filesystem::path& source) {
    ormilo::test::ScratchFolder folder;
    const std::string output = JpgWithExif(source, folder);
    ASSERT_FALSE(output.empty()) << source;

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

TEST(ExifAgreement, EveryMakerNoteValueReadsTheSame) {
    ORMILO_REQUIRE_SAMPLES();
    size_t withMakerNote = 0;
    for (const std::filesystem::path& file : SampleHeicFiles()) {
        const std::vector<std::string> expected = MakerNoteValues(file);
        if (expected.size() <= 3) continue;  // "[{", "}]" and no value
        ++withMakerNote;
        ormilo::test::ScratchFolder folder;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const std::string output = JpgWithExif(file, folder);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        ASSERT_FALSE(output.empty()) << file;
        EXPECT_EQ(MakerNoteValues(output), expected) << file;
    }
    EXPECT_GT(withMakerNote, 0u);
}

TEST(ExifAgreement, FixturePhoto) {
    ExpectTagsCarriedOver(ormilo::test::FixturePath("exif_orientation6.heic"));
}

TEST(ExifAgreement, EverySampleHasExifDataExactlyWhenExiftoolFindsSome) {
    ORMILO_REQUIRE_SAMPLES();
    size_t withExif = 0;
    for (const std::filesystem::path& file : SampleHeicFiles()) {
        const std::vector<std::string> byteOrder = ExiftoolLines("-s3 -n -ExifByteOrder", file);
        const bool exiftoolFindsExif = !byteOrder.empty() && (byteOrder[0] == "II" || byteOrder[0] == "MM");
        testing::internal::CaptureStdout();
        const ExifDataPtr exif(GetHeicExifFromFile(file.c_str()));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(exif != nullptr, exiftoolFindsExif) << file;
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
