#include "jpeg/JpegEncoder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <new>
#include <vector>

#include "io/PendingFile.h"
#include "jpeg/JpegCodec.h"

namespace {

constexpr int kExifMarker = JPEG_APP0 + 1;
constexpr int kIccMarker = JPEG_APP0 + 2;
constexpr size_t kIccChunkCapacity = 65519;  // largest marker payload (65533) less the 14-byte chunk header
constexpr unsigned char kIccSignature[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', '\0'};
constexpr size_t kExifOffsetFieldSize = 4;  // the offset field that precedes "Exif\0\0" in a HEIF Exif item
constexpr size_t kMinEmbeddedExifSize = 5;
constexpr size_t kMaxEmbeddedExifSize = 7999;

struct Plane {
    const uint8_t* data = nullptr;
    int stride = 0;
};

// Everything the compressor needs, gathered before it starts, so that the compression frame holds no object
// with a destructor that a jump back from the error exit could skip.
struct CompressionInput {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int quality = 0;
    const uint8_t* exif = nullptr;
    size_t exifSize = 0;
    const std::vector<uint8_t>* icc = nullptr;
    Plane y, cb, cr;
    bool hasPlanes = false;  // all three planes present, the chroma ones at least half the luma size
};

bool ShouldEmbedExif(bool embedExif, const uint8_t* block, size_t size) {
    return embedExif && block != nullptr && size >= kMinEmbeddedExifSize && size <= kMaxEmbeddedExifSize;
}

// The raw ICC profile of the handle; empty when there is none or it cannot be copied.
std::vector<uint8_t> CopyIccProfile(const heif_image_handle* handle) {
    const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size == 0) return {};
    std::vector<uint8_t> profile(size);
    if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok) return {};
    return profile;
}

void WriteIccChunks(jpeg_compress_struct& cinfo, const std::vector<uint8_t>& profile) {
    const size_t chunkCount =
        profile.size() / kIccChunkCapacity + (profile.size() % kIccChunkCapacity ? 1 : 0);
    size_t offset = 0;
    for (size_t sequence = 1; offset < profile.size(); ++sequence) {
        const size_t chunk = std::min(profile.size() - offset, kIccChunkCapacity);
        jpeg_write_m_header(&cinfo, kIccMarker, static_cast<unsigned int>(chunk + 14));
        for (unsigned char byte : kIccSignature) jpeg_write_m_byte(&cinfo, byte);
        jpeg_write_m_byte(&cinfo, static_cast<int>(sequence));
        jpeg_write_m_byte(&cinfo, static_cast<int>(chunkCount));
        for (size_t i = 0; i < chunk; ++i) jpeg_write_m_byte(&cinfo, profile[offset + i]);
        offset += chunk;
    }
}

// Copies plane rows into the compressor's block-aligned rows, repeating the last column and the last row out
// to whole blocks, which is the edge padding the compressor applies to rows that it subsamples itself.
void FillComponentRows(const Plane& plane, int planeWidth, int planeHeight, int firstRow,
                       const jpeg_component_info& component, JSAMPARRAY rows) {
    const size_t paddedWidth = static_cast<size_t>(component.width_in_blocks) * DCTSIZE;
    const int rowCount = component.v_samp_factor * DCTSIZE;
    for (int r = 0; r < rowCount; ++r) {
        const int sourceRow = std::min(firstRow + r, planeHeight - 1);
        const uint8_t* source =
            plane.data + static_cast<size_t>(sourceRow) * static_cast<size_t>(plane.stride);
        std::memcpy(rows[r], source, static_cast<size_t>(planeWidth));
        std::memset(rows[r] + planeWidth, source[planeWidth - 1],
                    paddedWidth - static_cast<size_t>(planeWidth));
    }
}

// Hands the 4:2:0 planes to the compressor as they are, one row of blocks (16 luma rows) at a time. The file
// is byte for byte the one that feeding interleaved rows with every chroma sample repeated for two columns
// and two rows would give, since the compressor's subsampling of those rows returns the samples unchanged.
void WriteRawPlanes(jpeg_compress_struct& cinfo, const CompressionInput& in) {
    const int chromaWidth = (in.width + 1) / 2, chromaHeight = (in.height + 1) / 2;
    const Plane* planes[3] = {&in.y, &in.cb, &in.cr};
    JSAMPARRAY rows[3];
    for (int c = 0; c < 3; ++c) {
        const jpeg_component_info& component = cinfo.comp_info[c];
        rows[c] = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                             component.width_in_blocks * DCTSIZE,
                                             static_cast<JDIMENSION>(component.v_samp_factor * DCTSIZE));
    }
    const int rowsPerPass = cinfo.max_v_samp_factor * DCTSIZE;
    while (cinfo.next_scanline < cinfo.image_height) {
        const int lumaRow = static_cast<int>(cinfo.next_scanline);
        FillComponentRows(in.y, in.width, in.height, lumaRow, cinfo.comp_info[0], rows[0]);
        for (int c = 1; c < 3; ++c)
            FillComponentRows(*planes[c], chromaWidth, chromaHeight, lumaRow / 2, cinfo.comp_info[c],
                              rows[c]);
        jpeg_write_raw_data(&cinfo, rows, static_cast<JDIMENSION>(rowsPerPass));
    }
}

// The whole libjpeg conversation. Returns through the recovery point when the library reports an error.
bool Compress(JpegCompression& compression, FILE* file, const CompressionInput& in) {
    jpeg_compress_struct& cinfo = compression.cinfo;
    if (setjmp(compression.error.recovery)) {
        (*cinfo.err->output_message)(reinterpret_cast<j_common_ptr>(&cinfo));
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(in.width);
    cinfo.image_height = static_cast<JDIMENSION>(in.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_YCbCr;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, in.quality, TRUE);
    cinfo.raw_data_in = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    if (in.exif != nullptr)
        jpeg_write_marker(&cinfo, kExifMarker, in.exif, static_cast<unsigned>(in.exifSize));
    if (!in.icc->empty()) WriteIccChunks(cinfo, *in.icc);
    if (in.bitsPerPixel != 8) {
        std::fprintf(stderr, "JPEG writer cannot handle image with >8 bpp.\n");
        return false;
    }
    if (!in.hasPlanes) {
        std::fprintf(stderr, "JPEG writer needs the Y, Cb and Cr planes of a 4:2:0 image.\n");
        return false;
    }
    WriteRawPlanes(cinfo, in);
    jpeg_finish_compress(&cinfo);
    return true;
}

Plane ReadPlane(const heif_image* image, heif_channel channel) {
    Plane plane;
    plane.data = heif_image_get_plane_readonly(image, channel, &plane.stride);
    return plane;
}

bool HasChromaPlane(const heif_image* image, heif_channel channel, const Plane& plane, int width,
                    int height) {
    return plane.data != nullptr && heif_image_get_width(image, channel) >= (width + 1) / 2 &&
           heif_image_get_height(image, channel) >= (height + 1) / 2;
}

}  // namespace

bool Encoder::HasExifBlock(const heif_image_handle* handle) {
    heif_item_id id = 0;
    return heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) > 0;
}

std::unique_ptr<uint8_t[]> Encoder::CopyExifBlock(const heif_image_handle* handle, size_t& size) {
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) <= 0) return nullptr;
    const size_t blockSize = heif_image_handle_get_metadata_size(handle, id);
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[blockSize == 0 ? 1 : blockSize]);
    if (!block) return nullptr;
    if (heif_image_handle_get_metadata(handle, id, block.get()).code != heif_error_Ok) return nullptr;
    size = blockSize;
    return block;
}

JpegEncoder::JpegEncoder(int quality, bool embedExif)
    : quality(static_cast<unsigned>(quality) > 100 ? 90 : quality), embedExif(embedExif) {}

heif_colorspace JpegEncoder::DecodeColorspace(bool) const { return heif_colorspace_YCbCr; }

heif_chroma JpegEncoder::DecodeChroma(bool, int) const { return heif_chroma_420; }

void JpegEncoder::PrepareDecodingOptions(const heif_image_handle* handle,
                                         heif_decoding_options* options) const {
    if (HasExifBlock(handle)) options->ignore_transformations = 1;
    options->convert_hdr_to_8bit = 1;
}

bool JpegEncoder::Encode(const heif_image_handle* handle, const heif_image* image,
                         const std::string& filename) {
    PendingFile output(filename);
    if (!output.Open()) {
        std::fprintf(stderr, "Can't open %s: %s\n", filename.c_str(), std::strerror(errno));
        return false;
    }
    size_t exifSize = 0;
    const std::unique_ptr<uint8_t[]> exif = CopyExifBlock(handle, exifSize);
    const std::vector<uint8_t> icc = CopyIccProfile(handle);

    CompressionInput in;
    in.width = heif_image_get_width(image, heif_channel_Y);
    in.height = heif_image_get_height(image, heif_channel_Y);
    in.bitsPerPixel = heif_image_get_bits_per_pixel(image, heif_channel_Y);
    in.quality = quality;
    if (ShouldEmbedExif(embedExif, exif.get(), exifSize)) {
        in.exif = exif.get() + kExifOffsetFieldSize;
        in.exifSize = exifSize - kExifOffsetFieldSize;
    }
    in.icc = &icc;
    in.y = ReadPlane(image, heif_channel_Y);
    in.cb = ReadPlane(image, heif_channel_Cb);
    in.cr = ReadPlane(image, heif_channel_Cr);
    in.hasPlanes = in.y.data != nullptr && in.width > 0 && in.height > 0 &&
                   HasChromaPlane(image, heif_channel_Cb, in.cb, in.width, in.height) &&
                   HasChromaPlane(image, heif_channel_Cr, in.cr, in.width, in.height);

    JpegCompression compression;
    return Compress(compression, output.Stream(), in) && output.Commit();
}
