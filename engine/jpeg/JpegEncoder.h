// Writes decoded HEIF images as baseline JPEG files through libjpeg, and reads a HEIF image's Exif block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <libheif/heif.h>

// What a HEIF-to-file encoder tells the decoder it wants, and the write itself.
class Encoder {
  public:
    virtual ~Encoder() = default;

    virtual heif_colorspace DecodeColorspace(bool hasAlpha) const = 0;
    virtual heif_chroma DecodeChroma(bool hasAlpha, int lumaBitDepth) const = 0;
    virtual void PrepareDecodingOptions(const heif_image_handle* handle,
                                        heif_decoding_options* options) const = 0;
    virtual bool Encode(const heif_image_handle* handle, const heif_image* image,
                        const std::string& filename) = 0;

    // True when the handle carries at least one "Exif" metadata block.
    static bool HasExifBlock(const heif_image_handle* handle);
    // A copy of the handle's first "Exif" metadata block, its size stored in size; null (size untouched) when
    // there is none or it cannot be copied.
    static std::unique_ptr<uint8_t[]> CopyExifBlock(const heif_image_handle* handle, size_t& size);
};

class JpegEncoder : public Encoder {
  public:
    // A quality outside 0..100 becomes 90.
    JpegEncoder(int quality, bool embedExif);

    heif_colorspace DecodeColorspace(bool hasAlpha) const override;
    heif_chroma DecodeChroma(bool hasAlpha, int lumaBitDepth) const override;
    void PrepareDecodingOptions(const heif_image_handle* handle,
                                heif_decoding_options* options) const override;
    // Writes the 4:2:0 YCbCr image as a JPEG file with the handle's Exif block (when embedExif) and ICC
    // profile. True only when the whole file was written; a failed write leaves no file under filename.
    bool Encode(const heif_image_handle* handle, const heif_image* image,
                const std::string& filename) override;

    int quality;
    bool embedExif;
};
