// The engine's record of the EXIF metadata that a conversion carries from a HEIC photo into its JPEG:
// byte order, a fixed choice of IFD0 and EXIF IFD tags, the GPS position and a few GPS values, lens data
// and time offsets. ParseExifBlock fills it; GetHeicExif builds libexif entries from it.
#pragma once

#include <cstdint>
#include <string>

#include "exif/IfdEntry.h"

// Numerator and denominator as read, unsigned.
using RationalPair = TiffRational;

// Numerator and denominator as read, signed.
struct SignedRationalPair {
    int32_t numerator = 0;
    int32_t denominator = 0;
};

// The words as read and their quotient (0.0 when the denominator is 0; signed words for SRATIONAL).
struct RationalWithValue {
    double value = 0.0;
    uint32_t numerator = 0;
    uint32_t denominator = 0;
};

// Every field but Valid, with the values of a cleared record. Strings and byte strings may hold zero
// bytes anywhere.
struct HeicExifFields {
    uint8_t ByteAlign = 0;  // 1 for "II" (little-endian), 0 for "MM"
    std::string ImageDescription;
    std::string Make;
    std::string Model;
    uint16_t Orientation = 0;
    RationalPair XResolution;
    RationalPair YResolution;
    uint16_t ResolutionUnit = 0;
    uint16_t YCbCrPositioning = 0;
    uint16_t BitsPerSample = 0;
    std::string Software;
    std::string DateTime;
    std::string DateTimeOriginal;
    std::string DateTimeDigitized;
    std::string ComponentsConfiguration;
    std::string SubSecTimeOriginal;
    std::string SubSecTimeDigitized;
    std::string FlashpixVersion;
    uint16_t ColorSpace = 0;
    std::string Copyright;
    RationalPair ExposureTime;
    RationalPair FNumber;
    uint16_t ExposureProgram = 0;
    uint16_t ISOSpeedRatings = 0;
    std::string ExifVersion;
    RationalWithValue ShutterSpeedValue;
    RationalPair ApertureValue;
    SignedRationalPair BrightnessValue;
    RationalWithValue ExposureBiasValue;
    RationalWithValue SubjectDistance;
    RationalWithValue FocalLength;
    std::string SubjectArea;  // the values in decimal, joined by ", "
    std::string MakerNote;
    uint32_t MakerNoteOffset = 0;  // where MakerNote lay in the source, counted from the TIFF header
    uint16_t FocalLengthIn35mmFilm = 0;
    uint16_t SceneCaptureType = 0;
    uint8_t FlashFired = 0;           // bit 0 of Flash
    uint16_t FlashReturnedLight = 0;  // bits 1 and 2 of Flash, shifted down
    uint16_t Flash = 0;
    uint16_t MeteringMode = 0;
    uint32_t PixelXDimension = 0;
    uint32_t PixelYDimension = 0;
    double GpsLatitude = 0.0;   // decimal degrees, negative for south
    double GpsLongitude = 0.0;  // decimal degrees, negative for west
    RationalWithValue GpsAltitude;
    uint8_t GpsAltitudeRef = 0;
    double GpsDop = 0.0;
    char GpsSpeedRef = 0;
    RationalPair GpsSpeed;
    char GpsImgDirectionRef = 0;
    RationalPair GpsImgDirection;
    char GpsDestBearingRef = 0;
    RationalPair GpsDestBearing;
    std::string GpsDateStamp;
    RationalPair GpsHPositioningError;
    RationalWithValue GpsLatDegrees;
    RationalWithValue GpsLatMinutes;
    RationalWithValue GpsLatSeconds;
    char GpsLatitudeRef = '?';
    RationalWithValue GpsLonDegrees;
    RationalWithValue GpsLonMinutes;
    RationalWithValue GpsLonSeconds;
    char GpsLongitudeRef = '?';
    RationalWithValue LensFStopMin;
    RationalWithValue LensFStopMax;
    RationalWithValue LensFocalLengthMin;
    RationalWithValue LensFocalLengthMax;
    RationalWithValue FocalPlaneXResolution;
    RationalWithValue FocalPlaneYResolution;
    uint16_t FocalPlaneResolutionUnit = 0;
    std::string LensMake;
    std::string LensModel;
    uint16_t SensingMethod = 0;
    std::string SceneType;
    uint16_t ExposureMode = 0;
    uint16_t WhiteBalance = 0;
    uint16_t CompositeImage = 0;
    std::string OffsetTime;
    std::string OffsetTimeOriginal;
    std::string OffsetTimeDigitized;
};

class HeicExifInfo : public HeicExifFields {
  public:
    HeicExifInfo() = default;
    // Moves pass every field but Valid; the source's strings are left empty.
    HeicExifInfo(HeicExifInfo&& other) noexcept;
    // The fields of a parsed record, marked valid or not.
    HeicExifInfo(HeicExifInfo&& parsed, bool valid) noexcept;
    HeicExifInfo& operator=(HeicExifInfo&& other) noexcept;
    HeicExifInfo(const HeicExifInfo&) = delete;
    HeicExifInfo& operator=(const HeicExifInfo&) = delete;

    // Every field back to its cleared value; Valid is kept.
    void Clear();

    bool Valid = false;  // set by ExifInfoFromBlock when the parse succeeded
};
