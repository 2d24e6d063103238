/*
 * Writes a decoded YCbCr 4:2:0 image as a JPEG through libjpeg and carries over the Exif block and
 * ICC profile of its HEIF handle. The Decode methods and PrepareDecodingOptions describe the pixel
 * layout that Encode relies on, so the image must be decoded with them. Encode gathers metadata
 * and plane pointers in a CompressionInput and passes it to Compress. A libjpeg error goes through
 * JpegErrorExit back into Compress, which returns false, and the output is committed only after
 * the whole compression succeeds.
 */
#include "JpegEncoder.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <jpeglib.h>

#include "PendingFile.h"

namespace {

constexpr int kExifMarker = JPEG_APP0 + 1;
constexpr int kIccMarker = JPEG_APP0 + 2;
constexpr size_t kIccChunkCapacity = 65519;  // largest marker payload (65533) less the 14-byte chunk header
constexpr unsigned char kIccSignature[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', '\0'};
constexpr size_t kExifOffsetFieldSize = 4;  // the offset field that precedes "Exif\0\0" in a HEIF Exif item
// The offset field and one byte more, so the payload left after dropping the field is never empty.
constexpr size_t kMinEmbeddedExifSize = 5;
constexpr size_t kMaxEmbeddedExifSize = 7999;

// The library's error manager followed by the recovery point that JpegErrorExit jumps to.
struct JpegErrorRecord {
    // Must stay the first member: JpegErrorExit receives only this manager's address and casts it
    // to the whole record.
    jpeg_error_mgr manager;
    std::jmp_buf recovery;
};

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
    // Borrowed, like the profile and the planes below: the owners in Encode and the decoded image
    // must outlive Compress.
    const uint8_t* exif = nullptr;
    size_t exifSize = 0;
    const std::vector<uint8_t>* icc = nullptr;
    Plane y, cb, cr;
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

// Splits the profile over APP2 markers, each with the signature, a sequence number counted from 1
// and the total. A profile of 70000 bytes gives 2 chunks, of 65519 and 4481 bytes; one of exactly
// 131038 bytes also gives 2, as no remainder adds a third.
void WriteIccChunks(jpeg_compress_struct& cinfo, const std::vector<uint8_t>& profile) {
    const size_t chunkCount = profile.size() / kIccChunkCapacity + (profile.size() % kIccChunkCapacity ? 1 : 0);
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

// Hands the image to the compressor one row at a time, each chroma sample repeated for two columns and rows.
void WriteInterleavedRows(jpeg_compress_struct& cinfo, const CompressionInput& in) {
    // The row buffer belongs to libjpeg's image pool, so it needs no release here, even when an
    // error jumps out of the loop.
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(in.width) * 3, 1);
    while (cinfo.next_scanline < cinfo.image_height) {
        const size_t y = cinfo.next_scanline;
        const uint8_t* luma = in.y.data + y * in.y.stride;
        // Rows 2 and 3 both read chroma row 1, as columns 2 and 3 both read chroma sample 1.
        // Strides can exceed the width, so rows are found by stride.
        const uint8_t* blue = in.cb.data + (y / 2) * in.cb.stride;
        const uint8_t* red = in.cr.data + (y / 2) * in.cr.stride;
        JSAMPLE* out = row[0];
        for (int x = 0; x < in.width; ++x) {
            *out++ = luma[x];
            *out++ = blue[x / 2];
            *out++ = red[x / 2];
        }
        jpeg_write_scanlines(&cinfo, row, 1);
    }
}

// The whole libjpeg conversation. Returns through the recovery point when the library reports an error.
bool Compress(jpeg_compress_struct& cinfo, JpegErrorRecord& error, FILE* file, const CompressionInput& in) {
    // Set before the first library call, so that an error in jpeg_create_compress also lands here.
    // Both cinfo and the record live in Encode and are still valid after the jump.
    if (setjmp(error.recovery)) {
        (*cinfo.err->output_message)(reinterpret_cast<j_common_ptr>(&cinfo));
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(in.width);
    cinfo.image_height = static_cast<JDIMENSION>(in.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_YCbCr;
    // The defaults depend on in_color_space, so it is set first; they would also overwrite a
    // quality set earlier.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, in.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Markers belong between jpeg_start_compress and the first scanline; libjpeg rejects them at
    // any other time.
    if (in.exif != nullptr) jpeg_write_marker(&cinfo, kExifMarker, in.exif, static_cast<unsigned>(in.exifSize));
    if (!in.icc->empty()) WriteIccChunks(cinfo, *in.icc);
    if (in.bitsPerPixel != 8) {
        std::fprintf(stderr, "JPEG writer cannot handle image with >8 bpp.\n");
        return false;
    }
    WriteInterleavedRows(cinfo, in);
    jpeg_finish_compress(&cinfo);
    return true;
}

Plane ReadPlane(const heif_image* image, heif_channel channel) {
    Plane plane;
    plane.data = heif_image_get_plane_readonly(image, channel, &plane.stride);
    return plane;
}

}  // namespace

// libjpeg requires that error_exit does not return to it. The value 1 makes setjmp in Compress
// take its failure branch.
void JpegErrorExit(jpeg_common_struct* cinfo) {
    auto* record = reinterpret_cast<JpegErrorRecord*>(cinfo->err);
    std::longjmp(record->recovery, 1);
}

bool Encoder::HasExifBlock(const heif_image_handle* handle) {
    heif_item_id id = 0;
    return heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) > 0;
}

std::unique_ptr<uint8_t[]> Encoder::CopyExifBlock(const heif_image_handle* handle, size_t& size) {
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) <= 0) return nullptr;
    const size_t blockSize = heif_image_handle_get_metadata_size(handle, id);
    // An empty block still gets one byte, so null means failure alone; ShouldEmbedExif then turns
    // the zero size down.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[blockSize == 0 ? 1 : blockSize]);
    if (!block) return nullptr;
    if (heif_image_handle_get_metadata(handle, id, block.get()).code != heif_error_Ok) return nullptr;
    size = blockSize;
    return block;
}

// The cast turns a negative quality into a huge number, so one test covers both ends: -1 and 101
// become 90, while 0 and 100 stay.
JpegEncoder::JpegEncoder(int quality, bool embedExif)
    : quality(static_cast<unsigned>(quality) > 100 ? 90 : quality), embedExif(embedExif) {}

heif_colorspace JpegEncoder::DecodeColorspace(bool) const { return heif_colorspace_YCbCr; }

// WriteInterleavedRows halves both coordinates to find chroma, which holds only for 4:2:0.
heif_chroma JpegEncoder::DecodeChroma(bool, int) const { return heif_chroma_420; }

void JpegEncoder::PrepareDecodingOptions(const heif_image_handle* handle, heif_decoding_options* options) const {
    // libheif then leaves out the container's rotation and mirroring. Applying them while the
    // copied Exif also carries an orientation could make a viewer turn the picture twice.
    if (HasExifBlock(handle)) options->ignore_transformations = 1;
    // Compress refuses samples that are not 8 bits wide, so deeper images are reduced while
    // decoding.
    options->convert_hdr_to_8bit = 1;
}

bool JpegEncoder::Encode(const heif_image_handle* handle, const heif_image* image, const std::string& filename) {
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

    // Zeroed so that jpeg_destroy_compress finds a null memory manager and does nothing if
    // creation failed early.
    jpeg_compress_struct cinfo{};
    JpegErrorRecord error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    const bool compressed = Compress(cinfo, error, output.Stream(), in);
    jpeg_destroy_compress(&cinfo);
    return compressed && output.Commit();
}
