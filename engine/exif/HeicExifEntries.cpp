// The rebuilt EXIF data: the entries that GetHeicExif writes from the record, in their fixed order.
#include <libexif/exif-utils.h>

#include <initializer_list>
#include <string>

#include "exif/HeicExifEntries.h"
#include "exif/HeicExifAssert.h"

// The returned pointer is borrowed: the IFD owns the entry, and the pointer is valid only while
// the entry stays there. A tag that is already present comes back as it is, with its old format
// and value, so callers that need a certain layout must check it, as InitializedEntry does.
ExifEntry* InitExifEntryTag(ExifData* exif, ExifIfd ifd, ExifTag tag) {
    if (ExifEntry* existing = exif_content_get_entry(exif->ifd[ifd], tag)) return existing;
    ExifEntry* entry = exif_entry_new();
    HEIC_EXIF_ASSERT(entry != NULL);
    entry->tag = tag;
    exif_content_add_entry(exif->ifd[ifd], entry);
    // libexif adds nothing when growing the IFD's table fails; the entry would go with its last reference.
    HEIC_EXIF_ASSERT(entry->parent != NULL);
    // This must follow the add: libexif initialises an entry only when it has a parent, because it
    // takes the byte order from the ExifData above the IFD.
    exif_entry_initialize(entry, tag);
    // The IFD took its own reference in the add, so this drops only the one from exif_entry_new
    // and leaves the IFD as the sole owner.
    exif_entry_unref(entry);
    return entry;
}

// Makes an entry with size bytes of its own data. The tag must not be in the IFD yet: libexif
// refuses a second entry of the same tag, which leaves parent null and stops the process at the
// assertion below. The result is borrowed from the IFD.
ExifEntry* CreateExifEntryTag(ExifData* exif, ExifIfd ifd, ExifTag tag, size_t size, ExifFormat format) {
    ExifMem* mem = exif_mem_new_default();
    HEIC_EXIF_ASSERT(mem != NULL);
    ExifEntry* entry = exif_entry_new_mem(mem);
    HEIC_EXIF_ASSERT(entry != NULL);
    // The buffer comes from the same allocator that the entry holds, since libexif frees the data
    // through it. The default allocator returns zeroed memory, which SetBytes relies on for its
    // trailing zero.
    void* buf = exif_mem_alloc(mem, static_cast<ExifLong>(size));
    HEIC_EXIF_ASSERT(buf != NULL);
    entry->data = static_cast<unsigned char*>(buf);
    entry->size = static_cast<unsigned int>(size);
    // The tag is set before the add because libexif looks for duplicates by tag at that moment.
    entry->tag = tag;
    // The byte count equals the component count only for formats of one byte. Callers with wider
    // formats correct it afterwards: four rationals take 32 bytes but are 4 components.
    entry->components = size;
    entry->format = format;
    exif_content_add_entry(exif->ifd[ifd], entry);
    HEIC_EXIF_ASSERT(entry->parent != NULL);
    // The entry keeps its own reference to the allocator and the IFD its own to the entry, so both
    // local references can go.
    exif_mem_unref(mem);
    exif_entry_unref(entry);
    return entry;
}

namespace {

// Values are stored as raw bytes, so this must match the order set on the ExifData, which
// GetHeicExif does before adding entries. An orientation of 6 is stored as 06 00; read in the
// other order it would be 1536.
constexpr ExifByteOrder kIntel = EXIF_BYTE_ORDER_INTEL;
constexpr size_t kRationalSize = 8;

bool AnyWordNonZero(const RationalPair& r) { return r.numerator != 0 || r.denominator != 0; }
// The word is judged as a signed 32-bit number, so 0x80000000 and above count as negative:
// 0xFFFFFFFF is -1 and fails the test.
bool IsPositive(uint32_t word) { return static_cast<int32_t>(word) > 0; }
bool AnyWordPositive(const RationalPair& r) { return IsPositive(r.numerator) || IsPositive(r.denominator); }
RationalPair Words(const RationalWithValue& r) { return {r.numerator, r.denominator}; }

// libexif names the GPS tags with plain numbers.
constexpr ExifTag GpsTag(unsigned tag) { return static_cast<ExifTag>(tag); }

// The initialised entry of a tag with the given format and one component. A libexif that does not know
// the tag leaves its entry without room for the value; it is then made anew with that format.
ExifEntry* InitializedEntry(ExifData* exif, ExifIfd ifd, ExifTag tag, ExifFormat format) {
    // This may be an entry from an earlier call, which is then overwritten in place if its layout
    // fits.
    ExifEntry* entry = InitExifEntryTag(exif, ifd, tag);
    const unsigned size = exif_format_get_size(format);
    if (entry->data != nullptr && entry->format == format && entry->components == 1 && entry->size >= size)
        return entry;
    // The old entry has to leave the IFD first, or adding its replacement would be refused as a
    // duplicate. It may be freed here, so the pointer is not used again before it is reassigned.
    exif_content_remove_entry(exif->ifd[ifd], entry);
    entry = CreateExifEntryTag(exif, ifd, tag, size, format);
    // CreateExifEntryTag counted bytes, which would make one rational look like 8 components.
    entry->components = 1;
    return entry;
}

void SetShort(ExifData* exif, ExifIfd ifd, ExifTag tag, uint16_t value) {
    exif_set_short(InitializedEntry(exif, ifd, tag, EXIF_FORMAT_SHORT)->data, kIntel, value);
}

void SetLong(ExifData* exif, ExifIfd ifd, ExifTag tag, uint32_t value) {
    exif_set_long(InitializedEntry(exif, ifd, tag, EXIF_FORMAT_LONG)->data, kIntel, value);
}

// An initialised RATIONAL entry, or an SRATIONAL one whose words are written unchanged.
void SetRational(ExifData* exif, ExifIfd ifd, ExifTag tag, const RationalPair& value,
                 ExifFormat format = EXIF_FORMAT_RATIONAL) {
    exif_set_rational(InitializedEntry(exif, ifd, tag, format)->data, kIntel,
                      {value.numerator, value.denominator});
}

// Takes signed words, where SetRational with the SRATIONAL format takes unsigned ones holding the
// same bits: 0xFFFFFFFF there and -1 here give the same four bytes.
void SetSignedRational(ExifData* exif, ExifIfd ifd, ExifTag tag, const SignedRationalPair& value) {
    exif_set_srational(InitializedEntry(exif, ifd, tag, EXIF_FORMAT_SRATIONAL)->data, kIntel,
                       {value.numerator, value.denominator});
}

// A new entry holding the bytes and, when asked, one zero byte after them; nothing for empty bytes.
void SetBytes(ExifData* exif, ExifIfd ifd, ExifTag tag, ExifFormat format, const std::string& bytes,
              bool zeroAfter) {
    // An absent text thus leaves no tag at all. With zeroAfter, "abc" becomes 4 components,
    // without it 3. Unlike the number setters, this one cannot replace an entry, so each tag may
    // be set only once per IFD.
    if (bytes.empty()) return;
    ExifEntry* entry = CreateExifEntryTag(exif, ifd, tag, bytes.size() + (zeroAfter ? 1 : 0), format);
    bytes.copy(reinterpret_cast<char*>(entry->data), bytes.size());
}

void SetText(ExifData* exif, ExifIfd ifd, ExifTag tag, const std::string& text, bool withNul) {
    SetBytes(exif, ifd, tag, EXIF_FORMAT_ASCII, text, withNul);
}

void SetUndefined(ExifData* exif, ExifIfd ifd, ExifTag tag, const std::string& bytes) {
    SetBytes(exif, ifd, tag, EXIF_FORMAT_UNDEFINED, bytes, false);
}

// A new one-byte entry of the format holding the byte.
void SetByte(ExifData* exif, ExifTag tag, ExifFormat format, uint8_t value) {
    CreateExifEntryTag(exif, EXIF_IFD_GPS, tag, 1, format)->data[0] = value;
}

// A new RATIONAL entry of the rationals, each written as numerator and denominator.
void SetRationals(ExifData* exif, ExifIfd ifd, ExifTag tag, std::initializer_list<RationalPair> values) {
    ExifEntry* entry =
        CreateExifEntryTag(exif, ifd, tag, kRationalSize * values.size(), EXIF_FORMAT_RATIONAL);
    entry->components = values.size();
    unsigned char* out = entry->data;
    for (const RationalPair& value : values) {
        exif_set_long(out, kIntel, value.numerator);
        exif_set_long(out + 4, kIntel, value.denominator);
        out += kRationalSize;
    }
}

// One positive word is enough, so an altitude of 0/1 is written, while 0/0 leaves the tag out.
void SetGpsRational(ExifData* exif, ExifTag tag, const RationalPair& value) {
    if (AnyWordPositive(value)) SetRationals(exif, EXIF_IFD_GPS, tag, {value});
}

void SetGpsRef(ExifData* exif, ExifTag tag, char ref) {
    if (ref != 0) SetByte(exif, tag, EXIF_FORMAT_ASCII, static_cast<uint8_t>(ref));
}

// A photo without a resolution leaves 0/0 in the record; it is written as 0/1.
RationalPair Resolution(const RationalPair& stored) {
    return AnyWordNonZero(stored) ? stored : RationalPair{0, 1};
}

// Empty texts leave no entry, but the short values and both resolutions are written even when the
// record holds zero.
void AddIfd0Entries(ExifData* exif, const HeicExifInfo& i) {
    constexpr ExifIfd ifd = EXIF_IFD_0;
    SetText(exif, ifd, EXIF_TAG_IMAGE_DESCRIPTION, i.ImageDescription, true);
    SetText(exif, ifd, EXIF_TAG_MAKE, i.Make, true);
    SetText(exif, ifd, EXIF_TAG_MODEL, i.Model, true);
    SetText(exif, ifd, EXIF_TAG_COPYRIGHT, i.Copyright, true);
    SetShort(exif, ifd, EXIF_TAG_ORIENTATION, i.Orientation);
    SetRational(exif, ifd, EXIF_TAG_X_RESOLUTION, Resolution(i.XResolution));
    SetRational(exif, ifd, EXIF_TAG_Y_RESOLUTION, Resolution(i.YResolution));
    SetShort(exif, ifd, EXIF_TAG_RESOLUTION_UNIT, i.ResolutionUnit);
    SetShort(exif, ifd, EXIF_TAG_YCBCR_POSITIONING, i.YCbCrPositioning);
    SetText(exif, ifd, EXIF_TAG_SOFTWARE, i.Software, true);
    SetText(exif, ifd, EXIF_TAG_DATE_TIME, i.DateTime, true);
}

void AddExifIfdEntries(ExifData* exif, const HeicExifInfo& i) {
    constexpr ExifIfd ifd = EXIF_IFD_EXIF;
    // Rationals checked this way treat 0/0 as absent; 0/1 is a real zero and is kept.
    if (AnyWordNonZero(i.ExposureTime)) SetRational(exif, ifd, EXIF_TAG_EXPOSURE_TIME, i.ExposureTime);
    if (AnyWordNonZero(i.FNumber)) SetRational(exif, ifd, EXIF_TAG_FNUMBER, i.FNumber);
    if (i.ExposureProgram != 0) SetShort(exif, ifd, EXIF_TAG_EXPOSURE_PROGRAM, i.ExposureProgram);
    SetShort(exif, ifd, EXIF_TAG_ISO_SPEED_RATINGS, i.ISOSpeedRatings);
    SetUndefined(exif, ifd, EXIF_TAG_EXIF_VERSION, i.ExifVersion);
    SetText(exif, ifd, EXIF_TAG_DATE_TIME_ORIGINAL, i.DateTimeOriginal, true);
    SetText(exif, ifd, EXIF_TAG_DATE_TIME_DIGITIZED, i.DateTimeDigitized, false);
    // The zero byte counts as a component, so three stored bytes give an entry of four.
    SetBytes(exif, ifd, EXIF_TAG_COMPONENTS_CONFIGURATION, EXIF_FORMAT_UNDEFINED, i.ComponentsConfiguration,
             true);
    SetRational(exif, ifd, EXIF_TAG_SHUTTER_SPEED_VALUE, Words(i.ShutterSpeedValue), EXIF_FORMAT_SRATIONAL);
    if (AnyWordNonZero(i.ApertureValue)) SetRational(exif, ifd, EXIF_TAG_APERTURE_VALUE, i.ApertureValue);
    // These words are signed, and a positive denominator is enough: -3/2 is written, 0/0 is not.
    if (i.BrightnessValue.numerator > 0 || i.BrightnessValue.denominator > 0)
        SetSignedRational(exif, ifd, EXIF_TAG_BRIGHTNESS_VALUE, i.BrightnessValue);
    SetRational(exif, ifd, EXIF_TAG_EXPOSURE_BIAS_VALUE, Words(i.ExposureBiasValue), EXIF_FORMAT_SRATIONAL);
    if (AnyWordNonZero(Words(i.SubjectDistance)))
        SetRational(exif, ifd, EXIF_TAG_SUBJECT_DISTANCE, Words(i.SubjectDistance));
    SetShort(exif, ifd, EXIF_TAG_METERING_MODE, i.MeteringMode);
    SetShort(exif, ifd, EXIF_TAG_FLASH, i.Flash);
    if (AnyWordNonZero(Words(i.FocalLength)))
        SetRational(exif, ifd, EXIF_TAG_FOCAL_LENGTH, Words(i.FocalLength));
    SetText(exif, ifd, EXIF_TAG_SUBJECT_AREA, i.SubjectArea, false);
    SetUndefined(exif, ifd, EXIF_TAG_MAKER_NOTE, i.MakerNote);
    SetText(exif, ifd, EXIF_TAG_SUB_SEC_TIME_ORIGINAL, i.SubSecTimeOriginal, false);
    SetText(exif, ifd, EXIF_TAG_SUB_SEC_TIME_DIGITIZED, i.SubSecTimeDigitized, false);
    SetUndefined(exif, ifd, EXIF_TAG_FLASH_PIX_VERSION, i.FlashpixVersion);
    SetShort(exif, ifd, EXIF_TAG_COLOR_SPACE, i.ColorSpace);
    SetLong(exif, ifd, EXIF_TAG_PIXEL_X_DIMENSION, i.PixelXDimension);
    SetLong(exif, ifd, EXIF_TAG_PIXEL_Y_DIMENSION, i.PixelYDimension);
    if (i.FlashFired == 1) SetRational(exif, ifd, EXIF_TAG_FLASH_ENERGY, {65535, i.FlashReturnedLight});
    SetShort(exif, ifd, EXIF_TAG_SENSING_METHOD, i.SensingMethod);
    SetUndefined(exif, ifd, EXIF_TAG_SCENE_TYPE, i.SceneType);
    SetShort(exif, ifd, EXIF_TAG_EXPOSURE_MODE, i.ExposureMode);
    SetShort(exif, ifd, EXIF_TAG_WHITE_BALANCE, i.WhiteBalance);
    SetShort(exif, ifd, EXIF_TAG_FOCAL_LENGTH_IN_35MM_FILM, i.FocalLengthIn35mmFilm);
    SetShort(exif, ifd, EXIF_TAG_SCENE_CAPTURE_TYPE, i.SceneCaptureType);
    // Written without a check, so the entry has its four rationals even when the record has no
    // lens data.
    SetRationals(exif, ifd, EXIF_TAG_LENS_SPECIFICATION,
                 {Words(i.LensFocalLengthMin), Words(i.LensFocalLengthMax), Words(i.LensFStopMin),
                  Words(i.LensFStopMax)});
    SetText(exif, ifd, EXIF_TAG_LENS_MAKE, i.LensMake, false);
    SetText(exif, ifd, EXIF_TAG_LENS_MODEL, i.LensModel, false);
    SetText(exif, ifd, EXIF_TAG_OFFSET_TIME, i.OffsetTime, false);
    SetText(exif, ifd, EXIF_TAG_OFFSET_TIME_ORIGINAL, i.OffsetTimeOriginal, false);
    SetText(exif, ifd, EXIF_TAG_OFFSET_TIME_DIGITIZED, i.OffsetTimeDigitized, false);
    SetShort(exif, ifd, EXIF_TAG_COMPOSITE_IMAGE, i.CompositeImage);
}

void AddGpsEntries(ExifData* exif, const HeicExifInfo& i) {
    constexpr ExifIfd ifd = EXIF_IFD_GPS;
    // The latitude and longitude references are written unchecked, unlike those that go through
    // SetGpsRef, so they are present even when the coordinate itself is left out.
    SetByte(exif, GpsTag(EXIF_TAG_GPS_LATITUDE_REF), EXIF_FORMAT_ASCII,
            static_cast<uint8_t>(i.GpsLatitudeRef));
    const RationalPair latDegrees = Words(i.GpsLatDegrees), latMinutes = Words(i.GpsLatMinutes),
                       latSeconds = Words(i.GpsLatSeconds);
    // The three parts are written together or not at all: 0/0 in all of them gives no entry, while
    // a single 0/1 brings in all three. For the seconds, any nonzero denominator counts, including
    // one with the top bit set, which the longitude test below does not accept.
    if (AnyWordPositive(latDegrees) || AnyWordPositive(latMinutes) || IsPositive(latSeconds.numerator) ||
        latSeconds.denominator != 0)
        SetRationals(exif, ifd, GpsTag(EXIF_TAG_GPS_LATITUDE), {latDegrees, latMinutes, latSeconds});
    SetByte(exif, GpsTag(EXIF_TAG_GPS_LONGITUDE_REF), EXIF_FORMAT_ASCII,
            static_cast<uint8_t>(i.GpsLongitudeRef));
    const RationalPair lonDegrees = Words(i.GpsLonDegrees), lonMinutes = Words(i.GpsLonMinutes),
                       lonSeconds = Words(i.GpsLonSeconds);
    if (AnyWordPositive(lonDegrees) || AnyWordPositive(lonMinutes) || AnyWordPositive(lonSeconds))
        SetRationals(exif, ifd, GpsTag(EXIF_TAG_GPS_LONGITUDE), {lonDegrees, lonMinutes, lonSeconds});
    SetByte(exif, GpsTag(EXIF_TAG_GPS_ALTITUDE_REF), EXIF_FORMAT_BYTE, i.GpsAltitudeRef);
    SetGpsRational(exif, GpsTag(EXIF_TAG_GPS_ALTITUDE), Words(i.GpsAltitude));
    SetGpsRef(exif, GpsTag(EXIF_TAG_GPS_SPEED_REF), i.GpsSpeedRef);
    SetGpsRational(exif, GpsTag(EXIF_TAG_GPS_SPEED), i.GpsSpeed);
    SetGpsRef(exif, GpsTag(EXIF_TAG_GPS_IMG_DIRECTION_REF), i.GpsImgDirectionRef);
    SetGpsRational(exif, GpsTag(EXIF_TAG_GPS_IMG_DIRECTION), i.GpsImgDirection);
    SetGpsRef(exif, GpsTag(EXIF_TAG_GPS_DEST_BEARING_REF), i.GpsDestBearingRef);
    SetGpsRational(exif, GpsTag(EXIF_TAG_GPS_DEST_BEARING), i.GpsDestBearing);
    SetText(exif, ifd, GpsTag(EXIF_TAG_GPS_DATE_STAMP), i.GpsDateStamp, false);
    SetGpsRational(exif, GpsTag(EXIF_TAG_GPS_H_POSITIONING_ERROR), i.GpsHPositioningError);
}

}  // namespace

// Expects an ExifData whose IFDs do not hold these tags yet. A second call on the same data would
// stop the process at the first non-empty text, because CreateExifEntryTag cannot add a tag twice.
void AddHeicExifEntries(ExifData* exif, const HeicExifInfo& info) {
    AddIfd0Entries(exif, info);
    AddExifIfdEntries(exif, info);
    AddGpsEntries(exif, info);
}

// Can run after AddHeicExifEntries, which has already written both tags: SetLong finds the LONG
// entries and overwrites their four bytes. On data without them it creates them.
void SetPixelDimensions(ExifData* exif, uint32_t width, uint32_t height) {
    SetLong(exif, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, width);
    SetLong(exif, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, height);
}
