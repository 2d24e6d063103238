/*
 * Encodes a QImage as a bare JPEG 2000 codestream in memory and then wraps it in the JP2 boxes.
 * EncodeJpeg2000 describes the image and the coding parameters to OpenJPEG, then WriteTiles
 * converts one band of rows at a time and hands over its tiles from left to right. Component count
 * and tile size must agree between the image description, the parameters and the tile data, so
 * they are passed down from one place.
 */
#include "platform/Jpeg2000Writer.h"

#include "platform/Jp2Boxes.h"
#include "platform/OpenJpegHandles.h"

#include <QColorSpace>

#include <algorithm>
#include <vector>

namespace {

constexpr int kMaxResolutions = 6;

// Only these two formats are written with one component; any other is written as RGB, without its
// alpha.
bool IsGrey(const QImage& image) {
    return image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
}

// Wavelet levels the smallest tile can take: each level halves it, and at least one sample must remain.
int ResolutionCount(int width, int height, int tileSize) {
    // A smallest edge of 5 gives 3 resolutions: 5 >> 1 is 2, 5 >> 2 is 1, and 5 >> 3 is 0, which
    // ends the loop. From 32 upwards the limit of 6 applies.
    const int smallest = std::min({width, height, tileSize});
    int resolutions = 1;
    while (resolutions < kMaxResolutions && (smallest >> resolutions) > 0) ++resolutions;
    return resolutions;
}

opj_cparameters_t EncoderParameters(const QImage& image, int components, const Jpeg2000Settings& settings) {
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // A positive psnr selects allocation by quality. Otherwise the irreversible flag keeps its
    // default of 0, which the lossless branch depends on.
    if (settings.psnr > 0) {
        parameters.cp_fixed_quality = 1;
        parameters.tcp_distoratio[0] = settings.psnr;
        parameters.irreversible = 1;
    } else {
        parameters.cp_disto_alloc = 1;
        parameters.tcp_rates[0] = 0;  // every bit kept
    }
    // The multiple component transform works on three components, so it must stay off for grey.
    parameters.tcp_mct = components == 3 ? 1 : 0;
    parameters.tile_size_on = OPJ_TRUE;
    parameters.cp_tdx = settings.tileSize;
    parameters.cp_tdy = settings.tileSize;
    parameters.numresolution = ResolutionCount(image.width(), image.height(), settings.tileSize);
    return parameters;
}

// An image description without sample data: the tiles bring their samples one by one.
OpjImage TileImage(const QImage& image, int components) {
    std::vector<opj_image_cmptparm_t> parts(components);
    for (auto& part : parts) {
        part = {};
        part.dx = 1;
        part.dy = 1;
        part.w = static_cast<OPJ_UINT32>(image.width());
        part.h = static_cast<OPJ_UINT32>(image.height());
        part.prec = 8;
        part.sgnd = 0;
    }
    OpjImage tiled(opj_image_tile_create(static_cast<OPJ_UINT32>(components), parts.data(),
                                         components == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY));
    if (!tiled) return tiled;
    // opj_image_tile_create receives only the component descriptions, so the image area has to be
    // set here, before the encoder is set up from it.
    tiled->x0 = 0;
    tiled->y0 = 0;
    tiled->x1 = static_cast<OPJ_UINT32>(image.width());
    tiled->y1 = static_cast<OPJ_UINT32>(image.height());
    return tiled;
}

// The samples of one tile, component after component, from a band of whole rows in RGB888 or Grayscale8.
void FillTile(const QImage& band, int x0, int width, int components, std::vector<OPJ_BYTE>& tile) {
    const int height = band.height();
    tile.resize(static_cast<size_t>(width) * height * components);
    // OpenJPEG expects whole component planes, while the band interleaves them. In a 2 x 2 RGB
    // tile a plane has 4 bytes, so green starts at 4 and blue at 8.
    const size_t plane = static_cast<size_t>(width) * height;
    for (int y = 0; y < height; ++y) {
        const uchar* row = band.constScanLine(y) + static_cast<size_t>(x0) * components;
        for (int c = 0; c < components; ++c) {
            OPJ_BYTE* target = tile.data() + c * plane + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x) target[x] = row[x * components + c];
        }
    }
}

bool WriteTiles(opj_codec_t* codec, opj_stream_t* stream, const QImage& image, int components, int tileSize) {
    const QImage::Format bandFormat = components == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
    // Rounds up so that a partial last column counts: width 2500 with tiles of 1024 gives 3523 /
    // 1024 = 3.
    const int columns = (image.width() + tileSize - 1) / tileSize;
    std::vector<OPJ_BYTE> tile;
    OPJ_UINT32 index = 0;
    for (int y0 = 0; y0 < image.height(); y0 += tileSize) {
        const int bandHeight = std::min(tileSize, image.height() - y0);
        // Converting only this band keeps the extra memory to tileSize rows instead of a second
        // full image.
        const QImage band = image.copy(0, y0, image.width(), bandHeight).convertToFormat(bandFormat);
        if (band.isNull()) return false;
        // The index is not reset between bands: tiles are numbered row by row across the whole
        // image.
        for (int column = 0; column < columns; ++column, ++index) {
            const int x0 = column * tileSize;
            // The last column takes what is left: 2500 - 2048 = 452 samples in the example above.
            FillTile(band, x0, std::min(tileSize, image.width() - x0), components, tile);
            if (!opj_write_tile(codec, index, tile.data(), static_cast<OPJ_UINT32>(tile.size()), stream))
                return false;
        }
    }
    return true;
}

}  // namespace

bool EncodeJpeg2000(const QImage& image, const Jpeg2000Settings& settings, QByteArray& out) {
    // The result is assigned only at the very end, so out stays empty on each failure.
    out.clear();
    if (image.isNull() || settings.tileSize < 1) return false;
    const int components = IsGrey(image) ? 1 : 3;
    // Declared before the stream, which refers to it, so that the stream is destroyed first.
    QByteArray codestream;
    OpjImage tiled = TileImage(image, components);
    OpjCodec codec(opj_create_compress(OPJ_CODEC_J2K));
    OpjStream stream = MakeOpjOutputStream(codestream);
    if (!tiled || !codec || !stream) return false;

    opj_cparameters_t parameters = EncoderParameters(image, components, settings);
    if (!opj_setup_encoder(codec.get(), &parameters, tiled.get())) return false;
    opj_codec_set_threads(codec.get(), OpjThreadCount());
    if (!opj_start_compress(codec.get(), tiled.get(), stream.get())) return false;
    if (!WriteTiles(codec.get(), stream.get(), image, components, settings.tileSize)) return false;
    // This writes the end of the codestream. Jp2File stores the codestream's length in a box, so
    // it must not run earlier.
    if (!opj_end_compress(codec.get(), stream.get())) return false;

    // An empty profile makes Jp2File name an enumerated colour space: grey for one component,
    // which never passes a profile on, and sRGB for a colour image without one.
    const Jp2Header header{static_cast<quint32>(image.width()), static_cast<quint32>(image.height()),
                           static_cast<quint16>(components),
                           components == 3 ? image.colorSpace().iccProfile() : QByteArray()};
    out = Jp2File(header, codestream);
    return true;
}
