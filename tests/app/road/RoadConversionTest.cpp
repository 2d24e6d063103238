// One row through the conversion road: every output type, EXIF, quality, several images, scaling, upright
// output and every failure key, checked with independent tools (ImageMagick, exiftool, opj_dump, tiffinfo).
#include "common/RoadRun.h"
#include "common/RoadTestSupport.h"
#include "common/TestPaths.h"
#include "common/JpegTestFile.h"
#include "exif/ExifPtr.h"
#include "exif/HeicExif.h"
#include "road/OutputNaming.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ormilo::test;

namespace {

QString Fixture(const char* name) { return Q(FixturePath(name).string()); }
// The samples may be absent, so each test that calls this begins with ORMILO_REQUIRE_SAMPLES.
QString Sample(const char* name) { return Q(SamplePath(name).string()); }

// Sets the type and the two folders and leaves the rest at the defaults of ConversionSettings; a
// test that depends on EXIF, quality or scale sets it afterwards. SavePath always receives a value
// here, so a test that needs it unset must reset it.
ConversionSettings Settings(const QString& type, const QString& output, const QString& cache) {
    ConversionSettings settings;
    settings.SaveSuff = type;
    settings.SavePath = output;
    settings.CachePath = cache;
    return settings;
}

// Width and height as ImageMagick's identify reads them.
QString IdentifiedSize(const QString& path) {
    // A file that identify cannot read gives an empty string, which matches no expected size; the
    // test on existing files uses this as its check that the output is a readable image.
    const ToolResult result = RunTool("identify", {"-format", "%wx%h", path});
    return result.exitCode == 0 ? QString::fromUtf8(result.output) : QString();
}

// One tag as exiftool prints it (-n: numbers unformatted).
QString ExiftoolTag(const QString& path, const QString& tag) {
    // The exit code is not looked at: a missing tag and a failed run both come back as an empty
    // string, so compare with a value or check for emptiness. -s3 prints the bare value, and
    // trimming removes its line end.
    return QString::fromUtf8(RunTool("exiftool", {"-s3", "-n", "-" + tag, path}).output).trimmed();
}

// exiftool's EXIF tags of a file as "[group] name" and value (-n: numbers unformatted), the two that state
// the image's size apart from the others.
struct ExifTags {
    // Kept in the order exiftool prints them, so comparing two joined lists also compares the
    // order of the tags.
    QStringList others;
    QString width;
    QString height;
};

// Turns each line of exiftool's listing into one entry: "[IFD0]   Orientation   : 6" becomes
// "[IFD0] Orientation = 6". -a keeps repeated tags and -G1 names the exact directory, so a tag of
// the main image is not confused with its namesake in the thumbnail's directory.
ExifTags ReadExifTags(const QString& path) {
    const ToolResult result = RunTool("exiftool", {"-a", "-G1", "-s", "-n", "-EXIF:all", path});
    ExifTags tags;
    for (const QString& line : QString::fromUtf8(result.output).split('\n', Qt::SkipEmptyParts)) {
        // The first " : " ends the name, so a value that contains the same characters stays whole.
        // Colons inside a date such as 2024:05:06 have no spaces around them and do not split it.
        const qsizetype colon = line.indexOf(" : ");
        const QString name = line.left(colon).simplified();
        const QString value = line.mid(colon + 3).trimmed();
        // Only these two tags of the Exif directory are set apart, since scaling changes them. A
        // size stated in another directory stays in others and must come through unchanged.
        if (name == "[ExifIFD] ExifImageWidth")
            tags.width = value;
        else if (name == "[ExifIFD] ExifImageHeight")
            tags.height = value;
        else
            tags.others << name + " = " + value;
    }
    return tags;
}

// The EXIF tags of the photo's rebuilt EXIF data, saved as a raw EXIF file for exiftool.
ExifTags RebuiltExifTags(const QString& heicPath, const ScratchFolder& folder) {
    // The pointer owns the EXIF data for the whole function, as SavedExifBlock reads from it. A
    // photo that yields no data gives empty tags, which the caller's check on others turns into a
    // failure.
    const ExifDataPtr exif(GetHeicExifFromFile(QFile::encodeName(heicPath).constData()));
    if (!exif) return {};
    const Bytes block = SavedExifBlock(exif.get());
    QFile file(folder.File("rebuilt.exif"));
    const qint64 size = static_cast<qint64>(block.size());
    // A short write counts as a failure too, so exiftool is never run on part of a block.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(block.data()), size) != size)
        return {};
    // exiftool is another process and sees only what has left QFile's buffer, hence the close
    // before the call.
    file.close();
    return ReadExifTags(file.fileName());
}

// At every scale the JPG with EXIF states the size of the image it stores (before the Orientation turns it)
// and carries every other tag of the rebuilt EXIF data as it is.
void ExpectStoredSizeAtEveryScale(const QString& heicPath, const QString& cache) {
    ScratchFolder folder;
    // Read once, because the reference is the same at every scale: it comes from the source photo,
    // not from an output.
    const ExifTags rebuilt = RebuiltExifTags(heicPath, folder);
    // Without this check two empty lists would compare as equal below, and a failed rebuild would
    // pass as tags well kept.
    ASSERT_FALSE(rebuilt.others.isEmpty()) << heicPath.toStdString();
    for (const double scale : {1.0, 0.5, 0.1}) {
        ScratchFolder output;
        ConversionSettings settings = Settings("JPG", output.Path(), cache);
        settings.bExif = true;
        settings.ImageZooming = scale;
        const RowOutcome outcome = ConvertPath(heicPath, settings);
        ASSERT_EQ(outcome.outputs.size(), 1) << scale;
        const ExifTags written = ReadExifTags(outcome.outputs[0]);
        // When both size tags are missing the left side is "x", which equals neither a real size
        // nor the empty string of a failed identify, so the check cannot pass by accident.
        EXPECT_EQ((written.width + "x" + written.height).toStdString(),
                  IdentifiedSize(outcome.outputs[0]).toStdString())
            << scale;
        EXPECT_EQ(written.others.join('\n').toStdString(), rebuilt.others.join('\n').toStdString()) << scale;
    }
}

// Gives at most size bytes: fewer from a shorter file, none from one that cannot be opened. A
// comparison with a non-empty expected start therefore also fails when the file is missing.
QByteArray Head(const QString& path, int size) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

// GoogleTest builds a new fixture object for every test, so each one starts with its own two
// folders and can demand that they hold exactly what its own rows left there.
class RoadConversion : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at the first missing tool, and the test body is then not
        // run.
        for (const char* tool : {"identify", "exiftool", "opj_dump", "tiffinfo"})
            if (!HaveTool(tool)) GTEST_SKIP() << tool << " not installed";
    }

    // Receives the converted files, except in tests that make a folder for each case so that they
    // can count its entries.
    ScratchFolder output_;
    // Holds the engine's intermediate files; many tests end by checking that it is empty again.
    ScratchFolder cache_;
};

}  // namespace

TEST_F(RoadConversion, EveryTypeOpensInAnIndependentDecoder) {
    const struct {
        const char* type;
        // The first bytes expected in the output. Those with NUL bytes need the explicit length,
        // as QByteArray would otherwise stop at the first NUL. The "JPEG" type is JPEG 2000: its
        // 12 bytes are the JP2 signature box. TIFF has none here, so its comparison holds
        // trivially and tiffinfo does the checking below.
        QByteArray magic;
    } types[] = {
        {"JPG", QByteArray("\xFF\xD8\xFF\xE0", 4)},
        {"PNG", QByteArray("\x89PNG", 4)},
        {"BMP", QByteArray("BM")},
        {"JPEG", QByteArray("\0\0\0\x0CjP  \r\n\x87\n", 12)},
        {"TIFF", QByteArray()},
    };
    for (const auto& t : types) {
        ScratchFolder folder;
        const RowOutcome outcome =
            ConvertPath(Fixture("exif_orientation6.heic"), Settings(t.type, folder.Path(), cache_.Path()));
        ASSERT_EQ(outcome.saved, 1) << t.type;
        ASSERT_EQ(outcome.outputs.size(), 1);
        EXPECT_TRUE(outcome.failures.isEmpty());
        const QString path = outcome.outputs[0];
        // The name is the source's base name, an underscore and a time in milliseconds cut to
        // whole seconds: ten digits, then 000. The folder is escaped because its path may contain
        // characters that mean something in a pattern.
        const QRegularExpression name(QRegularExpression::escape(folder.Path()) +
                                      "/exif_orientation6_[0-9]{10}000\\." + t.type + "$");
        EXPECT_TRUE(name.match(path).hasMatch()) << path.toStdString();
        EXPECT_TRUE(Head(path, t.magic.size()) == t.magic) << t.type;
        // No EXIF data in the output: the pixels are turned upright by the source's Orientation 6.
        if (QString(t.type) == "JPEG") {
            // opj_dump gives the far corner of the image area instead of a size; with the area
            // starting at 0,0, x1=64 and y1=128 mean 64x128.
            const QString dump = QString::fromUtf8(RunTool("opj_dump", {"-i", path}).output);
            EXPECT_TRUE(dump.contains("x1=64, y1=128")) << dump.toStdString();
        } else {
            EXPECT_EQ(IdentifiedSize(path), "64x128") << t.type;
        }
        if (QString(t.type) == "TIFF") {
            const ToolResult info = RunTool("tiffinfo", {path});
            EXPECT_EQ(info.exitCode, 0);
            EXPECT_TRUE(info.output.contains("Image Width: 64 Image Length: 128"))
                << info.output.toStdString();
        }
        // A single entry shows that the output folder received no temporary or second file beside
        // the result.
        EXPECT_EQ(folder.Entries().size(), 1) << t.type;
    }
    // All five rows shared this cache folder, so one check at the end covers them all.
    EXPECT_TRUE(cache_.Entries().isEmpty()) << cache_.Entries().join(",").toStdString();
}

// The file's EXIF data goes with every image, but each output's Orientation is that image's own: the second
// image has no EXIF data, so it was decoded upright and must not be turned again by the first one's tag.
TEST_F(RoadConversion, JpgWithExifCarriesEachImagesOwnOrientation) {
    ConversionSettings settings = Settings("JPG", output_.Path(), cache_.Path());
    settings.bExif = true;
    const RowOutcome outcome = ConvertPath(Fixture("exif_first_of_two.heic"), settings);
    ASSERT_EQ(outcome.outputs.size(), 2);
    EXPECT_EQ(ExiftoolTag(outcome.outputs[0], "Orientation"), "6");
    EXPECT_EQ(ExiftoolTag(outcome.outputs[1], "Orientation"), "1");
    // The Make tag shows that the second output did receive the file's EXIF data, so the
    // Orientation of 1 above was set for this image and is not merely the result of absent data.
    EXPECT_EQ(ExiftoolTag(outcome.outputs[1], "Make"), "OrmiloCam");
    EXPECT_EQ(IdentifiedSize(outcome.outputs[1]), "128x64");
}

TEST_F(RoadConversion, JpgWithExifKeepsTheTagsAndTheStoredPixels) {
    ConversionSettings settings = Settings("JPG", output_.Path(), cache_.Path());
    settings.bExif = true;
    const RowOutcome outcome = ConvertPath(Fixture("exif_orientation6.heic"), settings);
    ASSERT_EQ(outcome.outputs.size(), 1);
    const QString path = outcome.outputs[0];
    // The fourth byte is the marker that follows the start of image: E1 is APP1, the segment that
    // carries EXIF, where the JPG without EXIF has E0.
    EXPECT_EQ(Head(path, 4), QByteArray("\xFF\xD8\xFF\xE1", 4));
    EXPECT_EQ(IdentifiedSize(path), "128x64");  // the Orientation tag turns it
    EXPECT_EQ(ExiftoolTag(path, "Orientation"), "6");
    EXPECT_EQ(ExiftoolTag(path, "Make"), "OrmiloCam");
    EXPECT_EQ(ExiftoolTag(path, "Model"), "Test Model 1");
    EXPECT_EQ(ExiftoolTag(path, "DateTimeOriginal"), "2024:05:06 07:08:09");
    // EXIF stores a position as rational degrees, minutes and seconds, so the decimal value is
    // compared within a thousandth of a degree.
    EXPECT_NEAR(ExiftoolTag(path, "GPSLatitude").toDouble(), 48.8566, 1e-3);
    EXPECT_NEAR(ExiftoolTag(path, "GPSLongitude").toDouble(), 2.3522, 1e-3);
    EXPECT_TRUE(cache_.Entries().isEmpty());
}

TEST_F(RoadConversion, JpgWithExifStatesTheStoredSizeAtEveryScale) {
    ExpectStoredSizeAtEveryScale(Fixture("exif_orientation6.heic"), cache_.Path());  // the photo states none
}

// The photos state their size before scaling; the second's is not even its stored size.
TEST_F(RoadConversion, JpgWithExifOfSamplesStatesTheStoredSizeAtEveryScale) {
    ORMILO_REQUIRE_SAMPLES();
    for (const char* sample : {"vips_heic-orientation-6.heic", "ph_L_exif_xmp_iptc.heic"}) {
        // Puts the sample's name into each failure reported from inside the helper. An ASSERT
        // there leaves only the helper, so the next sample is still tried.
        SCOPED_TRACE(sample);
        ExpectStoredSizeAtEveryScale(Sample(sample), cache_.Path());
    }
}

TEST_F(RoadConversion, JpgIsEncodedWithTheChosenQuality) {
    for (int quality : {30, 90}) {
        // JPGs with and without EXIF differ in how they start, so the quality is checked for both.
        for (bool exif : {false, true}) {
            ScratchFolder folder;
            ConversionSettings settings = Settings("JPG", folder.Path(), cache_.Path());
            settings.nQuality = quality;
            settings.bExif = exif;
            const RowOutcome outcome = ConvertPath(Fixture("odd_451x333.heic"), settings);
            ASSERT_EQ(outcome.outputs.size(), 1);
            // %Q is ImageMagick's estimate from the quantisation tables, so it shows what the
            // encoder really used. If identify fails, toInt gives 0, which matches neither
            // quality.
            const ToolResult identify = RunTool("identify", {"-format", "%Q", outcome.outputs[0]});
            EXPECT_EQ(identify.output.toInt(), quality) << quality << " " << exif;
        }
    }
}

TEST_F(RoadConversion, SeveralImagesAreNumberedFromZero) {
    const RowOutcome outcome =
        ConvertPath(Fixture("three_images.heic"), Settings("PNG", output_.Path(), cache_.Path()));
    EXPECT_EQ(outcome.saved, 3);
    ASSERT_EQ(outcome.outputs.size(), 3);
    EXPECT_EQ(outcome.readyImages, 3);
    // The three sizes differ, so images written in the wrong order would be noticed as well as
    // wrong ones.
    const char* sizes[] = {"64x64", "128x64", "64x128"};
    for (int i = 0; i < 3; ++i) {
        // The index follows the base name directly, as in three_images0_ and three_images2_; a
        // file with one image has no index, as in exif_orientation6_.
        const QRegularExpression name(QString("/three_images%1_[0-9]{10}000\\.PNG$").arg(i));
        EXPECT_TRUE(name.match(outcome.outputs[i]).hasMatch()) << outcome.outputs[i].toStdString();
        EXPECT_EQ(IdentifiedSize(outcome.outputs[i]), sizes[i]);
    }
    EXPECT_TRUE(cache_.Entries().isEmpty());
}

TEST_F(RoadConversion, ScaleStretchesEveryImage) {
    ConversionSettings settings = Settings("BMP", output_.Path(), cache_.Path());
    settings.ImageZooming = 0.5f;
    const RowOutcome outcome = ConvertPath(Fixture("three_images.heic"), settings);
    ASSERT_EQ(outcome.outputs.size(), 3);
    // Half of 64x64, 128x64 and 64x128: each image is scaled from its own size, not fitted to a
    // common one.
    const char* sizes[] = {"32x32", "64x32", "32x64"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(IdentifiedSize(outcome.outputs[i]), sizes[i]);
}

TEST_F(RoadConversion, MissingOutputFoldersAreMade) {
    // Two levels are missing, so making only the last folder of the path would not be enough.
    const QString folder = output_.File("new/nested");
    const RowOutcome outcome =
        ConvertPath(Fixture("odd_451x333.heic"), Settings("TIFF", folder, cache_.Path()));
    ASSERT_EQ(outcome.outputs.size(), 1);
    EXPECT_TRUE(outcome.outputs[0].startsWith(folder + "/odd_451x333_"));
}

TEST_F(RoadConversion, WithoutOutputFolderEachFileGoesNextToItsSource) {
    // The second dot matters: the output's base name ends at the first one, so a.b.heic gives a_
    // and not a.b_.
    const QString source = output_.File("a.b.heic");
    ASSERT_TRUE(QFile::copy(Fixture("odd_451x333.heic"), source));
    ConversionSettings settings = Settings("PNG", {}, cache_.Path());
    // Takes out the value that Settings stored. An unset SavePath selects the source's folder,
    // which is not the same as a path that holds no text.
    settings.SavePath.reset();
    const RowOutcome outcome = ConvertPath(source, settings);
    ASSERT_EQ(outcome.outputs.size(), 1);
    EXPECT_TRUE(outcome.outputs[0].startsWith(output_.Path() + "/a_")) << outcome.outputs[0].toStdString();
}

TEST_F(RoadConversion, FailuresReportTheirKeys) {
    const QString plainFile = output_.File("plain");
    // The temporary QFile creates an empty file and closes it at the end of the statement. As an
    // output folder this path exists but is no directory, so it gets past the check for a missing
    // folder and fails only when the file is saved.
    QFile(plainFile).open(QIODevice::WriteOnly);
    const struct {
        const char* source;
        QString output;
        bool exif;
        const char* key;
        QStringList cacheAfter;  // what is left in the cache folder
    } cases[] = {
        {"missing.heic", output_.Path(), false, kPathNotFile, {}},
        {"jpeg_named.heic", output_.Path(), false, kConversionFailure, {}},
        {"truncated.heic", output_.Path(), false, kConversionFailure, {}},
        {"empty.heic", output_.Path(), true, kConversionFailure, {}},
        {"odd_451x333.heic", "", false, kFileNotThereTitle, {}},
        {"odd_451x333.heic", "/proc/ormilo/cannot", false, kFileNotThereTitle, {}},
        {"odd_451x333.heic", plainFile, false, kSaveFileFailure, {}},
        {"exif_orientation6.heic", plainFile, true, kSaveFileFailure, {}},
        {"odd_451x333.heic", "/proc", false, kSaveFileFailure, {}},
    };
    // The rows cover the stages in turn: a source that is missing, one that cannot be converted,
    // an output folder that cannot be made, and one that is there but takes no file.
    // /proc/ormilo/cannot is of the third kind, /proc of the fourth.
    for (const auto& c : cases) {
        ScratchFolder cache;
        ConversionSettings settings = Settings("JPG", c.output, cache.Path());
        settings.bExif = c.exif;
        const RowOutcome outcome = ConvertPath(Fixture(c.source), settings);
        // The whole list is compared, so a row that reports its key twice or adds a second key
        // fails.
        EXPECT_EQ(outcome.failures, QStringList{c.key}) << c.source << " -> " << c.output.toStdString();
        EXPECT_EQ(outcome.saved, 0);
        EXPECT_TRUE(outcome.outputs.isEmpty());
        EXPECT_EQ(cache.Entries(), c.cacheAfter) << c.source << " -> " << c.output.toStdString();
    }
    // No failed row may leave a partial output, nor write into the plain file that stood in for a
    // folder.
    EXPECT_EQ(output_.Entries(), QStringList{"plain"});
    EXPECT_EQ(QFileInfo(plainFile).size(), 0);
}

// Like a recent phone photo (references that libheif before 1.18 refuses, so only the engine's rewrite opens
// it), with EXIF Orientation 6 and a 128x64 image whose stored top row is red.
TEST_F(RoadConversion, PhoneLikeFileComesOutUpright) {
    for (const char* type : {"PNG", "BMP", "TIFF", "JPEG"}) {
        ScratchFolder folder;
        const RowOutcome outcome =
            ConvertPath(Fixture("phone_orientation6.heic"), Settings(type, folder.Path(), cache_.Path()));
        ASSERT_EQ(outcome.outputs.size(), 1) << type;
        const QString png = folder.File("upright.png");
        // ImageMagick turns each type into a PNG first, so that QImage can load them all, JPEG
        // 2000 included, through one reader.
        ASSERT_EQ(RunTool("convert", {outcome.outputs[0], png}).exitCode, 0) << type;
        const QImage upright(png);
        ASSERT_EQ(upright.size(), QSize(64, 128)) << type;
        // Turned clockwise: the stored top row is now the right-hand column.
        const QRgb right = upright.pixel(63, 64);
        // A clockwise quarter turn moves the stored pixel (x, y) to (63 - y, x): the top row, y =
        // 0, lands in column 63 and the bottom row, y = 63, in column 0. Both samples are taken at
        // half height.
        const QRgb left = upright.pixel(0, 64);
        // The margin of 100 leaves room for small colour changes in coding, yet an image turned
        // the wrong way would swap the two sides and fail.
        EXPECT_GT(qRed(right), qRed(left) + 100) << type;
        EXPECT_GT(qBlue(left), qBlue(right) + 100) << type;
    }
    // The JPG with EXIF takes the other way: the pixels stay as stored, 128x64, and the tag alone
    // tells a viewer to turn them. Doing both would turn the picture twice.
    ConversionSettings settings = Settings("JPG", output_.Path(), cache_.Path());
    settings.bExif = true;
    const RowOutcome outcome = ConvertPath(Fixture("phone_orientation6.heic"), settings);
    ASSERT_EQ(outcome.outputs.size(), 1);
    EXPECT_EQ(IdentifiedSize(outcome.outputs[0]), "128x64");
    EXPECT_EQ(ExiftoolTag(outcome.outputs[0], "Orientation"), "6");
    EXPECT_TRUE(cache_.Entries().isEmpty());
}

// The engine writes every row's intermediate files under the same names: none may outlive its row, and none
// left by an earlier run may be taken for this row's image.
TEST_F(RoadConversion, IntermediatesNeverOutliveTheirRow) {
    const struct {
        const char* source;
        QString output;
        const char* key;  // nullptr: converted
    } cases[] = {
        {"odd_451x333.heic", output_.Path(), nullptr},
        {"depth.heic", output_.Path(), nullptr},
        {"three_images.heic", output_.Path(), nullptr},
        {"three_images.heic", "", kFileNotThereTitle},
        {"jpeg_named.heic", output_.Path(), kConversionFailure},
        {"truncated.heic", output_.Path(), kConversionFailure},
    };
    // Starts like a real JPEG, so a check of the first bytes alone would accept it as an
    // intermediate image.
    const QByteArray stale = QByteArray("\xFF\xD8\xFF\xE0", 4) + "an earlier row's image";
    for (const auto& c : cases) {
        ScratchFolder cache;
        // Covers the plain, the numbered and the depth names. temp-7.hevc lies beyond what a file
        // of three images needs, so clearing only as many names as the row has images would leave
        // it behind.
        for (const char* name : {"temp.hevc", "temp-1.hevc", "temp-7.hevc", "temp-depth.hevc"}) {
            QFile file(cache.File(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(stale) == stale.size());
        }
        const RowOutcome outcome = ConvertPath(Fixture(c.source), Settings("PNG", c.output, cache.Path()));
        // Rows that fail must clear the folder as well, so the check on the cache below applies to
        // both outcomes.
        if (c.key == nullptr)
            EXPECT_TRUE(outcome.failures.isEmpty()) << c.source;
        else
            EXPECT_TRUE(outcome.failures.contains(c.key)) << c.source;
        EXPECT_TRUE(cache.Entries().isEmpty()) << c.source << ": " << cache.Entries().join(",").toStdString();
    }
}

// An encoder that cannot write its file (here: no cache folder) fails the row instead of leaving it to read
// whatever lies at the name.
TEST_F(RoadConversion, UnwritableIntermediateFailsTheRow) {
    // The cache path names a subfolder that is never created, while the source and the output
    // folder are good; the failure can only come from the intermediate file.
    const RowOutcome outcome =
        ConvertPath(Fixture("odd_451x333.heic"), Settings("PNG", output_.Path(), cache_.File("missing")));
    EXPECT_EQ(outcome.failures, QStringList{kConversionFailure});
    EXPECT_TRUE(output_.Entries().isEmpty());
}

TEST_F(RoadConversion, OrientationSamplesComeOutUpright) {
    ORMILO_REQUIRE_SAMPLES();
    const struct {
        const char* sample;
        // The size after exactly one quarter turn. The first sample states its rotation twice, in
        // the container and in EXIF; applying both would bring 3024x4032 back to 4032x3024.
        const char* upright;
    } cases[] = {
        {"vips_heic-orientation-6.heic", "3024x4032"},  // container rotation and EXIF Orientation 6
        {"vips_Example1.heic", "3024x4032"},            // EXIF Orientation 6 only
        {"nconf_MIAF007.heic", "360x640"},              // no EXIF: container crop, rotation and mirror
    };
    for (const auto& c : cases) {
        const RowOutcome outcome =
            ConvertPath(Sample(c.sample), Settings("PNG", output_.Path(), cache_.Path()));
        ASSERT_EQ(outcome.outputs.size(), 1) << c.sample;
        EXPECT_EQ(IdentifiedSize(outcome.outputs[0]), c.upright) << c.sample;
    }
}

TEST_F(RoadConversion, JpgWithExifLeavesTheTurningToTheTag) {
    ORMILO_REQUIRE_SAMPLES();
    ConversionSettings settings = Settings("JPG", output_.Path(), cache_.Path());
    settings.bExif = true;
    settings.ImageZooming = 0.5f;
    const RowOutcome outcome = ConvertPath(Sample("vips_heic-orientation-6.heic"), settings);
    ASSERT_EQ(outcome.outputs.size(), 1);
    // Half of the stored 4032x3024, still lying on its side: scaling works on the stored pixels,
    // and the Orientation of 6 is left for the viewer to apply.
    EXPECT_EQ(IdentifiedSize(outcome.outputs[0]), "2016x1512");
    EXPECT_EQ(ExiftoolTag(outcome.outputs[0], "Orientation"), "6");
    EXPECT_EQ(ExiftoolTag(outcome.outputs[0], "Make"), "Apple");
    EXPECT_FALSE(ExiftoolTag(outcome.outputs[0], "GPSLatitude").isEmpty());
}

TEST_F(RoadConversion, AFileAlreadyThereIsNeverReplaced) {
    const struct {
        const char* type;
        bool exif;
    } cases[] = {{"JPG", true}, {"JPG", false}, {"PNG", false}};
    for (const auto& c : cases) {
        ScratchFolder folder;
        // Another program's files under this second's name and the next one's.
        const qint64 now = getNowTimeTimestamp().toLongLong();
        QStringList theirs;
        // Names change once a second, and the stamp is in milliseconds, so now + 1000 is the next
        // name. Taking both means the conversion still meets an occupied name if the clock moves
        // on a second before it saves.
        for (const qint64 stamp : {now, now + 1000}) {
            theirs << OutputFilePath(folder.Path(), "exif_orientation6", 0, 1, QString::number(stamp),
                                     c.type);
            QFile file(theirs.back());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("theirs") == 6);
        }
        ConversionSettings settings = Settings(c.type, folder.Path(), cache_.Path());
        settings.bExif = c.exif;
        const RowOutcome outcome = ConvertPath(Fixture("exif_orientation6.heic"), settings);
        // A taken name must not fail the row: the image is still saved, under a name that is
        // neither of the two.
        ASSERT_EQ(outcome.saved, 1) << outcome.failures.join(',').toStdString();
        EXPECT_FALSE(theirs.contains(outcome.outputs[0])) << outcome.outputs[0].toStdString();
        EXPECT_FALSE(IdentifiedSize(outcome.outputs[0]).isEmpty());
        // The limit of 100 is well above the 6 bytes written, so content added after them would
        // show as well as a replacement.
        for (const QString& path : theirs) EXPECT_EQ(Head(path, 100), "theirs") << c.type;
        // The two files that were there and the new one; a fourth entry would be a temporary file
        // left behind.
        EXPECT_EQ(folder.Entries().size(), 3) << folder.Entries().join(',').toStdString();
    }
}
