/*
 * Writes and reads HEIF data through libheif, turning library errors into exceptions so that a
 * broken fixture stops the test. Sample functions fill the planes of a synthetic 4:2:0 image;
 * EncodeHeif codes such an image with HEVC, serialises it to memory and opens it again, so its
 * caller gets a handle that has been through the file format. DecodeHeifToRgb goes the other way,
 * from a path to tightly packed RGB.
 */
#include "common/HeifTestImage.h"

#include <stdexcept>

#include "base/CHandle.h"

namespace ormilo::test {
namespace {

void Check(heif_error error) {
    if (error.code != heif_error_Ok) throw std::runtime_error(error.message);
}

// Above 8 bits both bytes of a sample get the same value, so the result does not depend on byte
// order: a sample of 2 is stored as 0x0202 = 514.
void FillPlane(heif_image* image, heif_channel channel, int width, int height, int bitDepth,
               const SampleAt& sample) {
    Check(heif_image_add_plane(image, channel, width, height, bitDepth));
    int stride = 0;
    uint8_t* data = heif_image_get_plane(image, channel, &stride);
    const int bytesPerSample = bitDepth > 8 ? 2 : 1;
    // Rows are addressed through the stride libheif reports, which may be larger than width *
    // bytesPerSample.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bytesPerSample; ++b) data[y * stride + x * bytesPerSample + b] = sample(x, y);
}

// The heif_writer callback: userdata is the Bytes passed to heif_context_write, and the new bytes
// go at its end.
heif_error AppendBytes(heif_context*, const void* data, size_t size, void* userdata) {
    auto* out = static_cast<Bytes*>(userdata);
    out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

HeifImagePtr MakeYCbCr420(int width, int height, const SampleAt& luma, const SampleAt& cb, const SampleAt& cr,
                          int bitDepth) {
    heif_image* raw = nullptr;
    Check(heif_image_create(width, height, heif_colorspace_YCbCr, heif_chroma_420, &raw));
    HeifImagePtr image(raw);
    FillPlane(image.get(), heif_channel_Y, width, height, bitDepth, luma);
    // Chroma sizes round up, so an odd edge keeps its sample: a width of 5 gives 3 chroma columns.
    FillPlane(image.get(), heif_channel_Cb, (width + 1) / 2, (height + 1) / 2, bitDepth, cb);
    FillPlane(image.get(), heif_channel_Cr, (width + 1) / 2, (height + 1) / 2, bitDepth, cr);
    return image;
}

EncodedHeif EncodeHeif(const Bytes& iccProfile, const Bytes& exifBlock) {
    // The largest value is 63 * 2 + 63 = 189, so the gradient does not wrap within 64x64.
    auto gradient = [](int x, int y) { return static_cast<uint8_t>(x * 2 + y); };
    auto flat = [](int, int) { return uint8_t{128}; };
    HeifImagePtr image = MakeYCbCr420(64, 64, gradient, flat, flat);
    if (!iccProfile.empty())
        Check(heif_image_set_raw_color_profile(image.get(), "prof", iccProfile.data(), iccProfile.size()));

    HeifContextPtr writing(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    Check(heif_context_get_encoder_for_format(writing.get(), heif_compression_HEVC, &rawEncoder));
    CHandle<heif_encoder, heif_encoder_release> encoder(rawEncoder);
    Check(heif_encoder_set_lossy_quality(encoder.get(), 50));
    heif_image_handle* rawHandle = nullptr;
    Check(heif_context_encode_image(writing.get(), image.get(), encoder.get(), nullptr, &rawHandle));
    HeifHandlePtr written(rawHandle);
    if (!exifBlock.empty())
        Check(heif_context_add_generic_metadata(writing.get(), written.get(), exifBlock.data(),
                                                static_cast<int>(exifBlock.size()), "Exif", nullptr));
    Bytes file;
    heif_writer writer{1, AppendBytes};
    Check(heif_context_write(writing.get(), &writer, &file));

    // The context is declared before the handle in EncodedHeif, so the handle is destroyed first.
    EncodedHeif result{HeifContextPtr(heif_context_alloc()), nullptr};
    // libheif copies the memory here, so the local file buffer may go when the function returns.
    Check(heif_context_read_from_memory(result.context.get(), file.data(), file.size(), nullptr));
    Check(heif_context_get_primary_image_handle(result.context.get(), &rawHandle));
    result.handle.reset(rawHandle);
    return result;
}

RgbImage DecodeHeifToRgb(const char* path, bool ignoreTransformations) {
    HeifContextPtr context(heif_context_alloc());
    Check(heif_context_read_from_file(context.get(), path, nullptr));
    heif_image_handle* rawHandle = nullptr;
    Check(heif_context_get_primary_image_handle(context.get(), &rawHandle));
    HeifHandlePtr handle(rawHandle);
    HeifDecodingOptionsPtr options(heif_decoding_options_alloc());
    options->ignore_transformations = ignoreTransformations ? 1 : 0;
    // Deeper images are reduced to 8 bits, which keeps three bytes per pixel true for the row copy
    // below.
    options->convert_hdr_to_8bit = 1;
    heif_image* rawImage = nullptr;
    Check(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                            options.get()));
    HeifImagePtr image(rawImage);
    RgbImage rgb;
    rgb.width = heif_image_get_width(image.get(), heif_channel_interleaved);
    rgb.height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* data = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // Copies width * 3 bytes of a row and leaves out the stride padding, so pixels can be indexed
    // as (y * width + x) * 3.
    for (int y = 0; y < rgb.height; ++y)
        rgb.pixels.insert(rgb.pixels.end(), data + y * stride, data + y * stride + rgb.width * 3);
    return rgb;
}

}  // namespace ormilo::test
