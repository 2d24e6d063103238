/*
 * Turns JP2 files and bare codestreams into 32-bit QImages. DecodeJpeg2000 picks the OpenJPEG
 * codec from the leading bytes, reads the header, and refuses oversized images before any samples
 * are decoded. The decoded components reach ToQImage only after HasPlainLayout has accepted them,
 * because the conversion indexes their arrays without checks of its own. Each failure on the way
 * ends in a null image.
 */
#include "platform/Jpeg2000Reader.h"

#include "platform/OpenJpegHandles.h"

#include <QColorSpace>

#include <algorithm>

namespace {

const QByteArray kJp2Signature("\x00\x00\x00\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A", 12);
const QByteArray kCodestreamStart("\xFF\x4F\xFF\x51", 4);

// Decoded pixels beyond this would not fit a QImage comfortably (4 bytes per pixel within 1 GiB).
constexpr qint64 kMaxPixels = qint64(1) << 28;

// The conversion uses one index for all components, so each must have data, no subsampling and the
// size of the first. The refused colour spaces would need a conversion to RGB that ToQImage does
// not do.
bool HasPlainLayout(const opj_image_t& image) {
    if (image.numcomps < 1 || image.numcomps > 4) return false;
    if (image.color_space == OPJ_CLRSPC_SYCC || image.color_space == OPJ_CLRSPC_EYCC ||
        image.color_space == OPJ_CLRSPC_CMYK)
        return false;
    const opj_image_comp_t& first = image.comps[0];
    for (OPJ_UINT32 c = 0; c < image.numcomps; ++c) {
        const opj_image_comp_t& part = image.comps[c];
        if (!part.data || part.dx != 1 || part.dy != 1 || part.w != first.w || part.h != first.h)
            return false;
        // At most 16 bits keeps the scaling in Sample8 within int: 65535 * 255 is about 16.7
        // million.
        if (part.prec < 1 || part.prec > 16) return false;
    }
    return first.w > 0 && first.h > 0 && qint64(first.w) * first.h <= kMaxPixels;
}

// One component's sample at index, moved to unsigned and scaled to 0..255.
uchar Sample8(const opj_image_comp_t& part, size_t index) {
    // Signed samples are centred on zero: with 8 bits, the offset 128 moves -128..127 to 0..255.
    const int offset = part.sgnd ? 1 << (part.prec - 1) : 0;
    const int maximum = (1 << part.prec) - 1;
    const int value = std::clamp(part.data[index] + offset, 0, maximum);
    // Adding half the divisor rounds to nearest: the 10-bit sample 512 gives (130560 + 511) / 1023
    // = 128.
    return static_cast<uchar>((value * 255 + maximum / 2) / maximum);
}

QImage ToQImage(const opj_image_t& decoded) {
    const int width = static_cast<int>(decoded.comps[0].w);
    const int height = static_cast<int>(decoded.comps[0].h);
    // One component is grey, two are grey and alpha, three RGB, four RGBA; alpha is the last one
    // when present.
    const bool grey = decoded.numcomps <= 2;
    const bool alpha = decoded.numcomps == 2 || decoded.numcomps == 4;
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return image;
    const opj_image_comp_t* parts = decoded.comps;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const uchar r = Sample8(parts[0], i);
            const uchar g = grey ? r : Sample8(parts[1], i);
            const uchar b = grey ? r : Sample8(parts[2], i);
            const uchar a = alpha ? Sample8(parts[decoded.numcomps - 1], i) : 255;
            row[x] = qRgba(r, g, b, a);
        }
    }
    if (decoded.icc_profile_buf && decoded.icc_profile_len > 0) {
        image.setColorSpace(QColorSpace::fromIccProfile(
            QByteArray::fromRawData(reinterpret_cast<const char*>(decoded.icc_profile_buf),
                                    static_cast<qsizetype>(decoded.icc_profile_len))));
    }
    return image;
}

}  // namespace

bool IsJpeg2000(const QByteArray& bytes) {
    return bytes.startsWith(kJp2Signature) || bytes.startsWith(kCodestreamStart);
}

QImage DecodeJpeg2000(const QByteArray& bytes) {
    if (!IsJpeg2000(bytes)) return {};
    OpjCodec codec(opj_create_decompress(bytes.startsWith(kJp2Signature) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    OpjStream stream = MakeOpjInputStream(bytes);
    if (!codec || !stream) return {};
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return {};
    opj_codec_set_threads(codec.get(), OpjThreadCount());

    opj_image_t* header = nullptr;
    const bool headerRead = opj_read_header(stream.get(), codec.get(), &header);
    // Taking ownership before the result is checked also frees a header image left by a failed
    // read.
    OpjImage decoded(header);
    if (!headerRead || !decoded) return {};
    // The area comes from the header alone, so a small file that declares a huge image is refused
    // before opj_decode needs memory for it.
    if (qint64(decoded->x1 - decoded->x0) * (decoded->y1 - decoded->y0) > kMaxPixels) return {};
    if (!opj_decode(codec.get(), stream.get(), decoded.get()) ||
        !opj_end_decompress(codec.get(), stream.get()))
        return {};
    return HasPlainLayout(*decoded) ? ToQImage(*decoded) : QImage();
}
