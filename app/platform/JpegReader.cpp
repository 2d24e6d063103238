#include "platform/JpegReader.h"

#include <QColorSpace>

#include <csetjmp>

#include "base/CHandle.h"
#include "jpeg/JpegCodec.h"

namespace {

// Decoded pixels beyond this would not fit a QImage comfortably (4 bytes per pixel within 1 GiB).
constexpr qint64 kMaxPixels = qint64(1) << 28;
constexpr int kRowsPerRead = 16;

void IgnoreMessage(j_common_ptr) {}

// The decompressor, quiet, and the ICC profile it gathered from the APP2 segments.
struct Decompression {
    Decompression() { codec.error.manager.output_message = IgnoreMessage; }

    JpegDecompression codec;
    MallocPtr<JOCTET> icc;  // allocated by libjpeg
    unsigned int iccSize = 0;
};

// Reads the markers up to the first scan and the ICC profile of the APP2 segments. No object with a
// destructor lives in the frames that a libjpeg error jumps over.
bool ReadHeader(Decompression& d, const QByteArray& bytes) {
    if (setjmp(d.codec.error.recovery)) return false;
    jpeg_create_decompress(&d.codec.cinfo);
    jpeg_mem_src(&d.codec.cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&d.codec.cinfo, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&d.codec.cinfo, TRUE) != JPEG_HEADER_OK) return false;
    JOCTET* icc = nullptr;
    jpeg_read_icc_profile(&d.codec.cinfo, &icc, &d.iccSize);
    d.icc.reset(icc);
    return true;
}

bool ReadPixels(Decompression& d, J_COLOR_SPACE space, uchar* pixels, qsizetype bytesPerLine) {
    if (setjmp(d.codec.error.recovery)) return false;
    d.codec.cinfo.out_color_space = space;
    jpeg_start_decompress(&d.codec.cinfo);
    JSAMPROW rows[kRowsPerRead];
    while (d.codec.cinfo.output_scanline < d.codec.cinfo.output_height) {
        const JDIMENSION first = d.codec.cinfo.output_scanline;
        JDIMENSION count = 0;
        for (; count < kRowsPerRead && first + count < d.codec.cinfo.output_height; ++count)
            rows[count] = pixels + static_cast<qsizetype>(first + count) * bytesPerLine;
        jpeg_read_scanlines(&d.codec.cinfo, rows, count);
    }
    jpeg_finish_decompress(&d.codec.cinfo);
    return true;
}

// libjpeg's output colour space that matches the layout of the QImage format.
bool OutputSpace(const jpeg_decompress_struct& cinfo, QImage::Format colourFormat, QImage::Format& format,
                 J_COLOR_SPACE& space) {
    if (cinfo.num_components == 1 && cinfo.jpeg_color_space == JCS_GRAYSCALE) {
        format = QImage::Format_Grayscale8;
        space = JCS_GRAYSCALE;
        return true;
    }
    if (cinfo.num_components != 3 ||
        (cinfo.jpeg_color_space != JCS_YCbCr && cinfo.jpeg_color_space != JCS_RGB))
        return false;
    format = colourFormat;
    if (colourFormat == QImage::Format_RGB888) {
        space = JCS_RGB;
        return true;
    }
    // QImage's 32-bit pixels are 0xffRRGGBB words.
    space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    return colourFormat == QImage::Format_RGB32;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& bytes, QImage::Format colourFormat) {
    Decompression d;
    QImage::Format format = QImage::Format_Invalid;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    if (!ReadHeader(d, bytes) || !OutputSpace(d.codec.cinfo, colourFormat, format, space)) return {};
    if (qint64(d.codec.cinfo.image_width) * d.codec.cinfo.image_height > kMaxPixels) return {};
    QImage image(static_cast<int>(d.codec.cinfo.image_width), static_cast<int>(d.codec.cinfo.image_height),
                 format);
    if (image.isNull() || !ReadPixels(d, space, image.bits(), image.bytesPerLine())) return {};
    if (d.icc)
        image.setColorSpace(QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(d.icc.get()), static_cast<qsizetype>(d.iccSize))));
    return image;
}

QSize JpegSize(const QByteArray& bytes) {
    Decompression d;
    if (!ReadHeader(d, bytes)) return {};
    return {static_cast<int>(d.codec.cinfo.image_width), static_cast<int>(d.codec.cinfo.image_height)};
}
