/*
 * Maps a tag number to a fixed diagnostic text, with one constant table for each IFD kind.
 * UntreatedTagText picks the table and Find searches it. Nothing is printed or stored here, and a
 * null result tells the caller that the tag is not listed. The tables are split because a tag
 * number has a meaning only within its IFD: tag 1 has a text under Ifd0 but gives nullptr under
 * Gps.
 */
#include "exif/ExifUntreatedTags.h"

#include <algorithm>
#include <iterator>

namespace {

// One table row. The tag is the search key; the text is only handed back, never compared.
struct TagText {
    uint16_t tag;
    const char* text;
};

// The texts end in a space and carry no newline, so output that follows them continues on the same
// line. Rows are in ascending tag order for reading; the search does not depend on it.
constexpr TagText kIfd0Texts[] = {
    {1, "EXIF_TAG_INTEROPERABILITY_INDEX untreated "},
    {2, "EXIF_TAG_INTEROPERABILITY_VERSION untreated "},
    {254, "EXIF_TAG_NEW_SUBFILE_TYPE untreated "},
    {256, "EXIF_TAG_IMAGE_WIDTH untreated "},
    {257, "EXIF_TAG_IMAGE_LENGTH untreated "},
    {259, "EXIF_TAG_COMPRESSION untreated "},
    {262, "EXIF_TAG_PHOTOMETRIC_INTERPRETATION untreated "},
    {266, "EXIF_TAG_FILL_ORDER untreated "},
    {269, "EXIF_TAG_DOCUMENT_NAME untreated "},
    {273, "EXIF_TAG_STRIP_OFFSETS untreated "},
    {277, "EXIF_TAG_SAMPLES_PER_PIXEL untreated "},
    {278, "EXIF_TAG_ROWS_PER_STRIP untreated "},
    {279, "EXIF_TAG_STRIP_BYTE_COUNTS untreated "},
    {284, "EXIF_TAG_PLANAR_CONFIGURATION untreated "},
    {301, "EXIF_TAG_TRANSFER_FUNCTION untreated "},
    {315, "EXIF_TAG_TRANSFER_FUNCTION untreated "},
    {316, "0x13C untreated "},
    {318, "EXIF_TAG_WHITE_POINT untreated "},
    {319, "EXIF_TAG_PRIMARY_CHROMATICITIES untreated "},
    {330, "EXIF_TAG_SUB_IFDS untreated "},
    {342, "EXIF_TAG_TRANSFER_RANGE untreated "},
    {512, "EXIF_TAG_JPEG_PROC untreated "},
    {513, "EXIF_TAG_JPEG_INTERCHANGE_FORMAT untreated "},
    {514, "EXIF_TAG_JPEG_INTERCHANGE_FORMAT_LENGTH untreated "},
    {529, "EXIF_TAG_YCBCR_COEFFICIENTS untreated "},
    {530, "EXIF_TAG_YCBCR_SUB_SAMPLING untreated "},
    {532, "EXIF_TAG_REFERENCE_BLACK_WHITE untreated "},
    {700, "EXIF_TAG_XML_PACKET untreated "},
    {4096, "EXIF_TAG_RELATED_IMAGE_FILE_FORMAT untreated "},
    {4097, "EXIF_TAG_RELATED_IMAGE_WIDTH untreated "},
    {4098, "EXIF_TAG_RELATED_IMAGE_LENGTH untreated "},
    {33421, "EXIF_TAG_CFA_REPEAT_PATTERN_DIM untreated "},
    {33422, "EXIF_TAG_CFA_PATTERN untreated "},
    {33423, "EXIF_TAG_BATTERY_LEVEL untreated "},
};

// Consulted only for ExifIfdKind::Exif. A tag listed here is not found through the other two
// kinds, so a tag that can turn up in several IFDs needs a row in each of their tables.
constexpr TagText kExifTexts[] = {
    {33723, "EXIF_TAG_MAX_APERTURE_VALUE untreated "},
    {34377, "EXIF_TAG_IMAGE_RESOURCES untreated "},
    {34665, "EXIF_TAG_IMAGE_RESOURCES untreated "},
    {34675, "EXIF_TAG_IMAGE_RESOURCES untreated "},
    {34852, "EXIF_TAG_IMAGE_RESOURCES untreated "},
    {37122, "EXIF_TAG_IMAGE_RESOURCES untreated "},
    {37381, "EXIF_TAG_MAX_APERTURE_VALUE untreated "},
    {37384, "EXIF_TAG_LIGHT_SOURCE untreated "},
    {37398, "EXIF_TAG_TIFF_EP_STANDARD_ID untreated "},
    {37510, "EXIF_TAG_USER_COMMENT untreated "},
    {37520, "EXIF_TAG_USER_COMMENT untreated "},
    {40091, "EXIF_TAG_XP_TITLE untreated "},
    {40092, "EXIF_TAG_XP_COMMENT untreated "},
    {40093, "EXIF_TAG_XP_AUTHOR untreated "},
    {40094, "EXIF_TAG_XP_KEYWORDS untreated "},
    {40095, "EXIF_TAG_XP_SUBJECT untreated "},
    {40964, "EXIF_TAG_RELATED_SOUND_FILE untreated "},
    {40965, "EXIF_TAG_INTEROPERABILITY_IFD_POINTER untreated "},
    {41483, "EXIF_TAG_FLASH_ENERGY untreated "},
    {41484, "EXIF_TAG_SPATIAL_FREQUENCY_RESPONSE untreated "},
    {41492, "EXIF_TAG_SUBJECT_LOCATION untreated "},
    {41493, "EXIF_TAG_EXPOSURE_INDEX untreated "},
    {41728, "EXIF_TAG_FILE_SOURCE untreated "},
    {41730, "EXIF_TAG_NEW_CFA_PATTERN untreated "},
    {41985, "EXIF_TAG_CUSTOM_RENDERED untreated "},
    {41988, "EXIF_TAG_DIGITAL_ZOOM_RATIO untreated "},
    {41991, "EXIF_TAG_GAIN_CONTROL untreated "},
    {41992, "EXIF_TAG_CONTRAST untreated "},
};

// GPS tags are numbered from 0 in a space of their own, so these small numbers must stay out of
// the other tables.
constexpr TagText kGpsTexts[] = {
    {0, "EXIF_TAG_GPS_VERSION_ID untreated "},
    {7, "EXIF_TAG_GPS_TIME_STAMP untreated "},
    {8, "EXIF_TAG_GPS_SATELLITES untreated "},
    {9, "EXIF_TAG_GPS_STATUS untreated "},
    {10, "EXIF_TAG_GPS_MEASURE_MODE untreated "},
    {14, "EXIF_TAG_GPS_TRACK_REF untreated "},
    {15, "EXIF_TAG_GPS_TRACK untreated "},
    {18, "EXIF_TAG_GPS_MAP_DATUM untreated "},
    {19, "EXIF_TAG_GPS_DEST_LATITUDE_REF untreated "},
    {20, "EXIF_TAG_GPS_DEST_LATITUDE untreated "},
    {21, "EXIF_TAG_GPS_DEST_LONGITUDE_REF untreated "},
    {22, "EXIF_TAG_GPS_DEST_LONGITUDE untreated "},
    {25, "EXIF_TAG_GPS_DEST_DISTANCE_REF untreated "},
    {26, "EXIF_TAG_GPS_DEST_DISTANCE untreated "},
    {27, "EXIF_TAG_GPS_PROCESSING_METHOD untreated "},
    {28, "EXIF_TAG_GPS_AREA_INFORMATION untreated "},
    {30, "EXIF_TAG_GPS_DIFFERENTIAL untreated "},
};

// Taking the array by reference lets N be deduced, so a table can gain or lose rows without a
// separate count to keep in step.
template <size_t N>
const char* Find(const TagText (&texts)[N], uint16_t tag) {
    // A linear search that stops at the first match; a second row with the same tag would never be
    // reached.
    const auto found = std::find_if(std::begin(texts), std::end(texts),
                                    [tag](const TagText& entry) { return entry.tag == tag; });
    // The pointer refers to a string literal, so it stays valid for the whole run and must not be
    // freed. Tag 259 in kIfd0Texts gives "EXIF_TAG_COMPRESSION untreated ", while 258 matches no
    // row and gives nullptr.
    return found == std::end(texts) ? nullptr : found->text;
}

}  // namespace

const char* UntreatedTagText(ExifIfdKind ifd, uint16_t tag) {
    // There is no default label, so a compiler that checks enum switches can point out an
    // enumerator added without a case.
    switch (ifd) {
        case ExifIfdKind::Ifd0:
            return Find(kIfd0Texts, tag);
        case ExifIfdKind::Exif:
            return Find(kExifTexts, tag);
        case ExifIfdKind::Gps:
            return Find(kGpsTexts, tag);
    }
    // Reached only when ifd holds a value outside the three enumerators, as a cast could produce.
    return nullptr;
}
