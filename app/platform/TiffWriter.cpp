/*
 * Writes an RGB or grey QImage as a TIFF by letting libtiff do its file access through callbacks
 * on a QIODevice. The device pointer travels as libtiff's client handle, so the device must stay
 * open until the TIFF handle is closed. The tags go first, because the strip height is derived
 * from the line size they define; the strips follow, and a last flush writes what libtiff still
 * holds. A failure at any step ends the writing and is returned as false.
 */
#include "platform/TiffWriter.h"

#include <QByteArray>
#include <QColorSpace>

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr qint64 kStripBytes = 4 * 1024 * 1024;

// The handle is the QIODevice pointer given to TIFFClientOpen, so the cast must name exactly that
// type.
QIODevice& Device(thandle_t handle) { return *static_cast<QIODevice*>(handle); }

// A write-only device answers -1, libtiff's read error, without a call to read().
tsize_t ReadProc(thandle_t handle, tdata_t data, tsize_t size) {
    QIODevice& device = Device(handle);
    return device.isReadable() ? device.read(static_cast<char*>(data), size) : -1;
}

tsize_t WriteProc(thandle_t handle, tdata_t data, tsize_t size) {
    return Device(handle).write(static_cast<const char*>(data), size);
}

// Returns the position actually reached: libtiff compares it with the one it asked for, which is
// how a failed seek is noticed.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    QIODevice& device = Device(handle);
    const qint64 base = whence == SEEK_CUR ? device.pos() : whence == SEEK_END ? device.size() : 0;
    device.seek(base + static_cast<qint64>(offset));
    return static_cast<toff_t>(device.pos());
}

// The caller owns the device, so TIFFClose leaves it open.
int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) { return static_cast<toff_t>(Device(handle).size()); }

// 0 means the file cannot be mapped, and libtiff uses the read callback instead.
int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }

void UnmapProc(thandle_t, tdata_t, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// Centimetres when both densities are whole dots per centimetre, inches otherwise, as Qt writes them.
bool SetResolution(TIFF* tiff, const QImage& image) {
    const int x = image.dotsPerMeterX(), y = image.dotsPerMeterY();
    // 2800 dots per metre give 28 per centimetre; 11811 leave a remainder of 11 and are written as
    // 300 per inch.
    if (x % 100 == 0 && y % 100 == 0)
        return TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER) &&
               TIFFSetField(tiff, TIFFTAG_XRESOLUTION, x / 100.0) &&
               TIFFSetField(tiff, TIFFTAG_YRESOLUTION, y / 100.0);
    // TIFFSetField is variadic and reads a double here, so the integer densities must be converted
    // explicitly.
    return TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
           TIFFSetField(tiff, TIFFTAG_XRESOLUTION,
                        static_cast<double>(static_cast<float>(image.logicalDpiX()))) &&
           TIFFSetField(tiff, TIFFTAG_YRESOLUTION,
                        static_cast<double>(static_cast<float>(image.logicalDpiY())));
}

bool SetLayout(TIFF* tiff, const QImage& image) {
    // Qt's writer leaves out a profile that its colour space could not make sense of.
    const QByteArray icc = image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
    const bool grey = image.format() == QImage::Format_Grayscale8;
    if (!TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.width()) ||
        !TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.height()) ||
        !TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) || !SetResolution(tiff, image) ||
        !TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT))
        return false;
    // libtiff copies the profile, so the local array may go when this function returns.
    if (!icc.isEmpty() &&
        !TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(icc.size()), icc.constData()))
        return false;
    if (!TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB) ||
        !TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) ||
        (!grey && !TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3)) ||
        (grey && !TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT)) ||
        !TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8))
        return false;
    // A 4000-pixel RGB line has 12000 bytes, which gives 349 rows. A line above 4 MB gives 0,
    // raised to 1 below; the divisor's minimum covers a failed size query.
    const qint64 rows = kStripBytes / std::max<qint64>(1, TIFFScanlineSize(tiff));
    return TIFFSetField(
        tiff, TIFFTAG_ROWSPERSTRIP,
        TIFFDefaultStripSize(tiff, static_cast<uint32_t>(std::clamp<qint64>(rows, 1, UINT32_MAX))));
}

// Each strip from the image's rows, in place when they lie without padding, else through one strip buffer.
// libtiff leaves uncompressed 8-bit samples in MSB-to-LSB fill order untouched, so the rows are not written
// to.
bool WriteStrips(TIFF* tiff, const QImage& image) {
    uint32_t rowsPerStrip = 0;
    TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    const qsizetype lineBytes = TIFFScanlineSize(tiff);
    // QImage pads lines to 4 bytes: 4000 RGB pixels are packed, 4001 take 12003 bytes in a line of
    // 12004.
    const bool packed = image.bytesPerLine() == lineBytes;
    std::vector<uchar> strip(packed ? 0 : static_cast<size_t>(lineBytes) * rowsPerStrip);
    for (int first = 0, index = 0; first < image.height(); first += static_cast<int>(rowsPerStrip), ++index) {
        // The last strip may be shorter: 3000 rows in strips of 349 end with one of 208.
        const int rows = std::min<int>(static_cast<int>(rowsPerStrip), image.height() - first);
        uchar* data = strip.data();
        if (packed) {
            // constScanLine keeps a shared image from being copied; the cast is there for
            // libtiff's non-const parameter.
            data = const_cast<uchar*>(image.constScanLine(first));
        } else {
            for (int y = 0; y < rows; ++y)
                std::memcpy(data + y * lineBytes, image.constScanLine(first + y),
                            static_cast<size_t>(lineBytes));
        }
        if (TIFFWriteEncodedStrip(tiff, static_cast<uint32_t>(index), data, lineBytes * rows) < 0)
            return false;
    }
    return true;
}

}  // namespace

bool IsTiffWritableAsIs(const QImage& image) {
    return image.format() == QImage::Format_RGB888 || image.format() == QImage::Format_Grayscale8;
}

bool WriteUncompressedTiff(const QImage& image, QIODevice& out) {
    if (!IsTiffWritableAsIs(image) || !out.isWritable()) return false;
    TiffPtr tiff(TIFFClientOpen("ormilo", "wB", &out, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                MapProc, UnmapProc));
    if (!tiff || !SetLayout(tiff.get(), image) || !WriteStrips(tiff.get(), image)) return false;
    // Flushed here because TIFFClose, run by the handle's destructor, returns no result to check.
    return TIFFFlush(tiff.get()) == 1;
}
