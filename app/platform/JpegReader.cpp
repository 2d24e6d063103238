#include "platform/JpegReader.h"

#include <QColorSpace>

#include <csetjmp>
#include <vector>

#include "base/CHandle.h"
#include "jpeg/JpegCodec.h"
#include "platform/UprightCanvas.h"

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
bool ReadHeader(Decompression& d, QByteArrayView bytes) {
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

// Where the decoded rows go: straight into the image when it keeps the stored orientation, otherwise through
// a band of rows that the canvas places turned.
struct RowTarget {
    UprightCanvas& canvas;
    bool turns;
    uchar* band;  // kRowsPerRead rows of bandBytesPerLine, when the image turns
    qsizetype bandBytesPerLine;
};

bool ReadPixels(Decompression& d, J_COLOR_SPACE space, const RowTarget& target) {
    if (setjmp(d.codec.error.recovery)) return false;
    d.codec.cinfo.out_color_space = space;
    jpeg_start_decompress(&d.codec.cinfo);
    QImage& image = target.canvas.Image();
    uchar* const first = target.turns ? target.band : image.bits();
    const qsizetype bytesPerLine = target.turns ? target.bandBytesPerLine : image.bytesPerLine();
    JSAMPROW rows[kRowsPerRead];
    while (d.codec.cinfo.output_scanline < d.codec.cinfo.output_height) {
        const JDIMENSION start = d.codec.cinfo.output_scanline;
        const JDIMENSION offset = target.turns ? 0 : start;
        JDIMENSION count = 0;
        for (; count < kRowsPerRead && start + count < d.codec.cinfo.output_height; ++count)
            rows[count] = first + static_cast<qsizetype>(offset + count) * bytesPerLine;
        for (JDIMENSION read = 0; read < count;) {
            const JDIMENSION got = jpeg_read_scanlines(&d.codec.cinfo, rows + read, count - read);
            if (got == 0) return false;  // a data source that can suspend; the memory source never does
            read += got;
        }
        if (target.turns)
            target.canvas.PlaceRows(target.band, bytesPerLine, static_cast<int>(start),
                                    static_cast<int>(count));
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

QImage DecodeJpeg(QByteArrayView bytes, QImage::Format colourFormat, int orientation) {
    Decompression d;
    QImage::Format format = QImage::Format_Invalid;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    if (!ReadHeader(d, bytes) || !OutputSpace(d.codec.cinfo, colourFormat, format, space)) return {};
    const jpeg_decompress_struct& cinfo = d.codec.cinfo;
    if (qint64(cinfo.image_width) * cinfo.image_height > kMaxPixels) return {};
    const QSize size(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
    UprightCanvas canvas(size, orientation, format);
    if (canvas.Image().isNull()) return {};
    const bool turns = TurnsImage(orientation);
    const qsizetype bandBytesPerLine = qsizetype(size.width()) * (canvas.Image().depth() / 8);
    std::vector<uchar> band(turns ? static_cast<size_t>(bandBytesPerLine) * kRowsPerRead : 0);
    if (!ReadPixels(d, space, {canvas, turns, band.data(), bandBytesPerLine})) return {};
    QImage& image = canvas.Image();
    if (d.icc)
        image.setColorSpace(QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(d.icc.get()), static_cast<qsizetype>(d.iccSize))));
    return std::move(image);
}

QSize JpegSize(QByteArrayView bytes) {
    Decompression d;
    if (!ReadHeader(d, bytes)) return {};
    return {static_cast<int>(d.codec.cinfo.image_width), static_cast<int>(d.codec.cinfo.image_height)};
}
