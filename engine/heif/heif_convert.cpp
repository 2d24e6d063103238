#include "heif/heif_convert.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "heif/DerivedImageGuard.h"
#include "heif/FullRangeBt601.h"
#include "heif/HandleOrientation.h"
#include "heif/HeifPtr.h"
#include "heif/HeifRead.h"
#include "jpeg/JpegEncoder.h"
#include "heif/LibheifVersion.h"

namespace {

constexpr int kFileTypeProbeSize = 12;

// The output path with suffix inserted before its last '.' (anywhere in the path); the path followed by the
// suffix when it holds no '.'.
std::string InsertBeforeLastDot(const std::string& path, const std::string& suffix) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

std::string ImageName(const std::string& outputPath, int imageCount, int index) {
    if (imageCount == 1) return outputPath;
    return InsertBeforeLastDot(outputPath, "-" + std::to_string(index + 1));
}

// Checks the first bytes of the file; prints the refusal and returns false when it is not a supported HEIF
// file.
bool CheckFileType(std::ifstream& input) {
    uint8_t probe[kFileTypeProbeSize] = {};
    input.read(reinterpret_cast<char*>(probe), kFileTypeProbeSize);
    switch (heif_check_filetype(probe, kFileTypeProbeSize)) {
        case heif_filetype_no:
            std::fprintf(stderr, "Input file is not an HEIF/AVIF file\n");
            return false;
        case heif_filetype_yes_unsupported:
            std::fprintf(stderr, "Input file is an unsupported HEIF/AVIF file type\n");
            return false;
        default:
            return true;
    }
}

// Decodes and writes the depth image of a handle that reports one; false when it cannot be read or decoded.
bool ConvertDepthImage(const heif_image_handle* handle, Encoder& encoder, const std::string& depthName) {
    heif_item_id depthId = 0;
    heif_image_handle* rawDepthHandle = nullptr;
    if (heif_image_handle_get_list_of_depth_image_IDs(handle, &depthId, 1) != 1 ||
        heif_image_handle_get_depth_image_handle(handle, depthId, &rawDepthHandle).code != heif_error_Ok) {
        std::fprintf(stderr, "Could not read depth channel\n");
        return false;
    }
    const HeifHandlePtr depthHandle(rawDepthHandle);
    const int bitDepth = heif_image_handle_get_luma_bits_per_pixel(depthHandle.get());
    heif_image* rawDepthImage = nullptr;
    const heif_error error =
        heif_decode_image(depthHandle.get(), &rawDepthImage, encoder.DecodeColorspace(false),
                          encoder.DecodeChroma(false, bitDepth), nullptr);
    const HeifImagePtr depthImage(rawDepthImage);
    if (error.code != heif_error_Ok) {
        std::fprintf(stderr, "Could not decode depth image: %s\n", error.message);
        return false;
    }
    if (encoder.Encode(depthHandle.get(), depthImage.get(), depthName))
        std::printf("Depth image written to %s\n", depthName.c_str());
    else
        std::fprintf(stderr, "could not write depth image\n");
    return true;
}

// Up to 1.18 libheif returns every YCbCr decode as full-range BT.601, which is what JFIF means; later
// releases return the stream's own matrix and range, converted here.
void MatchJfifColours(heif_image* image) {
    if (LibheifOlderThan(1, 19) || heif_image_get_chroma_format(image) != heif_chroma_420 ||
        heif_image_get_bits_per_pixel(image, heif_channel_Y) != 8)
        return;
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_get_nclx_color_profile(image, &nclx).code != heif_error_Ok || nclx == nullptr) return;
    const YCbCrCoding coding{static_cast<uint16_t>(nclx->matrix_coefficients), nclx->full_range_flag != 0};
    heif_nclx_color_profile_free(nclx);
    if (IsFullRangeBt601(coding)) return;
    MutablePlane planes[3];
    const heif_channel channels[3] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    for (int i = 0; i < 3; ++i) {
        planes[i].data = heif_image_get_plane(image, channels[i], &planes[i].stride);
        if (planes[i].data == nullptr) return;
    }
    ConvertToFullRangeBt601(coding, heif_image_get_width(image, heif_channel_Y),
                            heif_image_get_height(image, heif_channel_Y), planes[0], planes[1], planes[2]);
}

// What every image of one file is converted with.
struct FileConversion {
    heif_context* context;
    Encoder& encoder;
    const DerivedImageGuard& guard;
    const std::string& depthName;
    std::vector<int>& orientations;
};

// Decodes the image unless it is a derived image that the library cannot decode safely.
heif_error DecodeImage(const FileConversion& file, heif_item_id id, const heif_image_handle* handle,
                       bool hasAlpha, int bitDepth, const heif_decoding_options* options,
                       heif_image** image) {
    if (const char* refusal = file.guard.Refusal(id))
        return {heif_error_Unsupported_feature, heif_suberror_Unspecified, refusal};
    return heif_decode_image(handle, image, file.encoder.DecodeColorspace(hasAlpha),
                             file.encoder.DecodeChroma(hasAlpha, bitDepth), options);
}

// Decodes the image at position index and writes it (and its depth image) through the encoder; false stops
// the conversion.
bool ConvertImage(const FileConversion& file, heif_item_id id, int index, const std::string& name) {
    Encoder& encoder = file.encoder;
    heif_image_handle* rawHandle = nullptr;
    heif_error error = heif_context_get_image_handle(file.context, id, &rawHandle);
    if (error.code != heif_error_Ok) {
        std::fprintf(stderr, "Could not read HEIF/AVIF image %d: %s\n", index, error.message);
        return false;
    }
    const HeifHandlePtr handle(rawHandle);
    file.orientations.push_back(HandleOrientation(handle.get()));
    const bool hasAlpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;

    HeifDecodingOptionsPtr options(heif_decoding_options_alloc());
    encoder.PrepareDecodingOptions(handle.get(), options.get());
    const int bitDepth = heif_image_handle_get_luma_bits_per_pixel(handle.get());
    if (bitDepth < 0) {
        std::fprintf(stderr, "Input image has undefined bit-depth\n");
        return false;
    }
    heif_image* rawImage = nullptr;
    error = DecodeImage(file, id, handle.get(), hasAlpha, bitDepth, options.get(), &rawImage);
    options.reset();
    HeifImagePtr image(rawImage);
    if (error.code != heif_error_Ok) {
        std::fprintf(stderr, "Could not decode image: %d: %s\n", index, error.message);
        return false;
    }
    if (!image) return true;
    MatchJfifColours(image.get());

    // A file the encoder could not write is no conversion: a caller must never read what lies at its name.
    if (!encoder.Encode(handle.get(), image.get(), name)) {
        std::fprintf(stderr, "could not write image\n");
        return false;
    }
    std::printf("Written to %s\n", name.c_str());
    image.reset();

    if (heif_image_handle_has_depth_image(handle.get()) == 0) return true;
    return ConvertDepthImage(handle.get(), encoder, file.depthName);
}

}  // namespace

bool OrmiloJpg(const char* inputPath, const char* outputPath, std::vector<std::string>& writtenPaths,
               int quality, bool embedExif) {
    std::vector<int> orientations;
    return OrmiloJpg(inputPath, outputPath, writtenPaths, quality, embedExif, orientations);
}

bool OrmiloJpg(const char* inputPath, const char* outputPath, std::vector<std::string>& writtenPaths,
               int quality, bool embedExif, std::vector<int>& orientations) {
    const auto encoder = std::make_unique<JpegEncoder>(quality == -1 ? 100 : quality, embedExif);
    std::ifstream input(inputPath, std::ios::binary);
    if (!CheckFileType(input)) return false;

    std::vector<uint8_t> fileBytes;  // only when the file had to be read from memory; outlives the context
    HeifContextPtr context = NewDecodingContext();
    if (!context) {
        std::fprintf(stderr, "Could not create context object\n");
        return false;
    }
    const heif_error error = ReadHeifFile(context, inputPath, fileBytes);
    if (error.code != heif_error_Ok) {
        std::fprintf(stderr, "Could not read HEIF/AVIF file: %s\n", error.message);
        return false;
    }
    const int count = heif_context_get_number_of_top_level_images(context.get());
    if (count == 0) {
        std::fprintf(stderr, "File doesn't contain any images\n");
        return false;
    }
    std::printf("File contains %d images\n", count);

    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    const int listed = heif_context_get_list_of_top_level_image_IDs(context.get(), ids.data(), count);
    const std::string output(outputPath);
    const std::string depthName = DepthImagePath(output);
    const DerivedImageGuard guard(inputPath);
    const FileConversion file{context.get(), *encoder, guard, depthName, orientations};
    for (int i = 0; i < listed; ++i) {
        const std::string name = ImageName(output, listed, i);
        writtenPaths.push_back(name);
        if (!ConvertImage(file, ids[static_cast<size_t>(i)], i, name)) return false;
    }
    return true;
}

std::string DepthImagePath(const std::string& outputPath) {
    return InsertBeforeLastDot(outputPath, "-depth");
}
