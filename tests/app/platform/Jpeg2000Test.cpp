/*
 * Checks JPEG 2000 in both directions against outside tools: files written by the encoder must be
 * readable by OpenJPEG and ImageMagick, and a codestream made by OpenJPEG must decode to the same
 * pixels. Sizes just past a tile edge and down to one pixel, grey pictures and damaged data are
 * covered as well. The fixture supplies a temporary directory through which encoded bytes are
 * handed to the tools as files.
 */
#include "common/ExternalTool.h"
#include "platform/ImageDecoder.h"
#include "platform/ImageEncoder.h"
#include "platform/Jpeg2000Writer.h"
#include "common/PixelCompare.h"
#include "common/TestFiles.h"
#include "common/TestImages.h"

#include <QColorSpace>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Jpeg2000 : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Uses EXPECT because ASSERT works only in functions returning void. After a failed write the
    // path is still returned and the test goes on.
    QString Save(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

    QTemporaryDir dir_;
};

// opj_decompress converts through an embedded profile, so this image has none.
TEST_F(Jpeg2000, OutputIsAJp2FileThatOpenJpegToolsRead) {
    QImage source = PhotoLikeImage(120, 80);
    source.setColorSpace(QColorSpace());
    QByteArray out;
    ASSERT_TRUE(EncodeImage(source, ImageType::Jpeg2000, 90, out));
    // This is the JP2 signature box: its length 12, its type and four fixed bytes. The explicit
    // length is needed because the literal starts with zero bytes.
    EXPECT_TRUE(out.startsWith(QByteArray("\x00\x00\x00\x0CjP  \r\n\x87\n", 12)));
    const QString path = Save("out.jp2", out);

    const ToolResult dump = RunTool("opj_dump", {"-i", path});
    ASSERT_EQ(dump.exitCode, 0);
    EXPECT_TRUE(dump.output.contains("x1=120, y1=80")) << dump.output.constData();
    EXPECT_TRUE(dump.output.contains("numcomps=3"));

    const QString ppm = dir_.filePath("back.ppm");
    ASSERT_EQ(RunTool("opj_decompress", {"-i", path, "-o", ppm}).exitCode, 0);
    // Qt reads the PPM file itself, so the project's own decoder has no part in this comparison.
    QImage back(ppm);
    EXPECT_LE(ComparePixels(source, back).largest, 16);
}

// Tiles of 1024 samples leave narrow edge tiles; tiny images allow few wavelet levels.
TEST_F(Jpeg2000, OddSizesRoundTripLosslessly) {
    // With these tiles 1025 x 3 splits into widths of 1024 and 1, and 1030 x 1027 into four tiles
    // with a corner of 6 x 3.
    const QSize sizes[] = {{1, 1}, {1, 700}, {700, 1}, {1025, 3}, {3, 1030}, {1030, 1027}};
    for (const QSize& size : sizes) {
        const QImage source = PhotoLikeImage(size.width(), size.height());
        QByteArray out;
        // The writer is called directly, as EncodeImage takes a quality but no tile size.
        ASSERT_TRUE(EncodeJpeg2000(source, {0, 1024}, out)) << size.width() << "x" << size.height();
        const QImage decoded = DecodeImageData(out);
        ASSERT_EQ(decoded.size(), size);
        EXPECT_EQ(ComparePixels(source, decoded).largest, 0) << size.width() << "x" << size.height();
    }
}

TEST_F(Jpeg2000, DefaultSizesDecodeInImageMagick) {
    const QSize sizes[] = {{1, 1}, {1025, 3}, {17, 2050}};
    for (const QSize& size : sizes) {
        QByteArray out;
        ASSERT_TRUE(EncodeImage(PhotoLikeImage(size.width(), size.height()), ImageType::Jpeg2000, 90, out));
        const QString path = Save("size.jp2", out);
        const ToolResult identified = RunTool("identify", {"-format", "%w %h", path});
        EXPECT_EQ(identified.output,
                  QByteArray::number(size.width()) + " " + QByteArray::number(size.height()));
    }
}

TEST_F(Jpeg2000, GreyImageIsOneComponentWithoutProfile) {
    const QImage grey = PhotoLikeImage(64, 40).convertToFormat(QImage::Format_Grayscale8);
    QByteArray out;
    ASSERT_TRUE(EncodeImage(grey, ImageType::Jpeg2000, 90, out));
    const QString path = Save("grey.jp2", out);
    const ToolResult dump = RunTool("opj_dump", {"-i", path});
    EXPECT_TRUE(dump.output.contains("numcomps=1"));
    EXPECT_TRUE(IccProfileByExiftool(path).isEmpty());
    const QImage decoded = DecodeImageData(out);
    EXPECT_LE(ComparePixels(grey, decoded).largest, 16);
}

TEST_F(Jpeg2000, DecodesACodestreamFromOpenJpegCompress) {
    const QImage source = PhotoLikeImage(80, 64).convertToFormat(QImage::Format_RGB888);
    const QString ppm = dir_.filePath("in.ppm");
    ASSERT_TRUE(source.save(ppm, "PPM"));
    // The extension makes the tool write a bare codestream without the JP2 boxes. It compresses
    // losslessly unless told otherwise, so the pixels must match exactly.
    const QString j2k = dir_.filePath("in.j2k");
    ASSERT_EQ(RunTool("opj_compress", {"-i", ppm, "-o", j2k}).exitCode, 0);
    const QImage decoded = DecodeImageFile(j2k);
    ASSERT_EQ(decoded.size(), source.size());
    EXPECT_EQ(ComparePixels(source, decoded).largest, 0);
}

TEST_F(Jpeg2000, BadDataDecodesToNull) {
    QByteArray valid;
    ASSERT_TRUE(EncodeImage(PhotoLikeImage(300, 200), ImageType::Jpeg2000, 90, valid));
    // The signature alone, the halved file and the codestream start all look like JPEG 2000 at
    // first, so recognising the format is not enough to reject them. Half a file must give null
    // and not a partly filled picture.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\x00\x00\x00\x0CjP  \r\n\x87\n", 12),
        valid.left(valid.size() / 2),
        QByteArray("\xFF\x4F\xFF\x51garbage", 11),
        QByteArray(1000, '\x5A'),
    };
    for (const QByteArray& bytes : cases) EXPECT_TRUE(DecodeImageData(bytes).isNull()) << bytes.size();
    EXPECT_TRUE(DecodeImageFile(dir_.filePath("missing.jp2")).isNull());
}

}  // namespace
