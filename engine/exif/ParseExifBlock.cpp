/*
 * Checks the header of an Exif block and copies the metadata it knows into a HeicExifInfo.
 * ParseExifBlock settles the byte order, then one ExifBlockWalk visits IFD0, which also yields the
 * offsets of the EXIF and GPS IFDs, and after it those two. Entries of IFD0 and the EXIF IFD pass
 * through ReadIfdEntry and a table that maps each tag to a storage rule; GPS entries are decoded
 * directly by a switch. Fields without a usable entry keep what they held before the call, and a
 * failure part way leaves the fields stored so far.
 */
#include "exif/ParseExifBlock.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "base/CheckedArithmetic.h"
#include "exif/ExifUntreatedTags.h"

namespace {

// The TIFF header follows the 6 bytes "Exif" 0 0, and every offset stored in the block counts from
// there.
constexpr uint32_t kTiffBase = 6;
// The 6-byte prefix and the 8-byte TIFF header: byte order mark, magic number and IFD0 offset.
constexpr uint32_t kHeaderLength = 14;
constexpr uint16_t kTiffMagic = 42;
constexpr uint64_t kIfdEntrySize = 12;
constexpr uint64_t kValueFieldOffset = 8;

constexpr uint16_t kExifIfdPointerTag = 34665;
constexpr uint16_t kGpsIfdPointerTag = 34853;

// Falls back to the bare number when there is no text for the tag. Entries that ReadIfdEntry
// refused arrive here as tag 255, not under their stored tag.
void PrintUntreated(ExifIfdKind ifd, uint16_t tag) {
    if (const char* text = UntreatedTagText(ifd, tag)) {
        std::printf("%s\n", text);
    } else {
        std::printf("[%u] untreated \n", static_cast<unsigned>(tag));
    }
}

// These two are passed to the rational rules as the test of accepted types, so each table row
// decides whether SRATIONAL counts as well.
bool IsRational(uint16_t type) { return type == kTiffRational; }
bool IsAnyRational(uint16_t type) { return type == kTiffRational || type == kTiffSRational; }

// Keeps the words as read beside the quotient, so that nothing is lost to rounding. A zero
// denominator gives 0.0 instead of a division by zero.
RationalWithValue WithValue(const TiffRational& words, uint16_t type) {
    RationalWithValue result{0.0, words.numerator, words.denominator};
    if (words.denominator == 0) return result;
    if (type == kTiffSRational) {
        // The words are stored unsigned and must be cast before dividing: 0xFFFFFFFF over 3 is
        // -1/3 here, not about 1.43 billion.
        result.value = static_cast<double>(static_cast<int32_t>(words.numerator)) /
                       static_cast<int32_t>(words.denominator);
    } else {
        result.value = static_cast<double>(words.numerator) / words.denominator;
    }
    return result;
}

// Storage rules of the IFD0 and EXIF IFD fields; each ignores an entry of a type that its field does
// not accept, and the first-value rules ignore an entry without values.

void StoreText(const IfdEntry& entry, uint16_t acceptedType, std::string& field) {
    // An accepted entry overwrites the field even with an empty string, unlike the next rule. One
    // trailing zero byte has already been dropped by ReadIfdEntry.
    if (entry.type() == acceptedType) field = entry.string();
}

void StoreTextIfNotEmpty(const IfdEntry& entry, uint16_t acceptedType, std::string& field) {
    if (entry.type() == acceptedType && !entry.string().empty()) field = entry.string();
}

// The value field counts from the TIFF header, the same base that RelocateMakerNote uses for the
// saved block, so the two places can be compared. For a note of 4 bytes or fewer it holds the
// note's own bytes instead of an offset.
void StoreMakerNote(const IfdEntry& entry, HeicExifInfo& info) {
    StoreTextIfNotEmpty(entry, kTiffUndefined, info.MakerNote);
    if (!info.MakerNote.empty()) info.MakerNoteOffset = entry.valueField();
}

template <class Field>
void StoreFirstShort(const IfdEntry& entry, Field& field) {
    // The type test alone is not enough: an entry with count 0 has the right type but no first
    // value, and front() on an empty vector is undefined.
    if (entry.type() == kTiffShort && !entry.shorts().empty()) field = entry.shorts().front();
}

// Image dimensions may be written as either type; a SHORT is widened to 32 bits.
void StoreFirstShortOrLong(const IfdEntry& entry, uint32_t& field) {
    if (entry.type() == kTiffShort && !entry.shorts().empty()) field = entry.shorts().front();
    if (entry.type() == kTiffLong && !entry.longs().empty()) field = entry.longs().front();
}

void StoreFirstRational(const IfdEntry& entry, bool (*accepts)(uint16_t), RationalPair& field) {
    if (accepts(entry.type()) && !entry.rationals().empty()) field = entry.rationals().front();
}

void StoreFirstSignedRational(const IfdEntry& entry, SignedRationalPair& field) {
    if (!IsAnyRational(entry.type()) || entry.rationals().empty()) return;
    const TiffRational& words = entry.rationals().front();
    // Only the interpretation changes, not the bits: a numerator of 0xFFFFFFFE becomes -2.
    // Unsigned rationals are accepted and cast in the same way.
    field = {static_cast<int32_t>(words.numerator), static_cast<int32_t>(words.denominator)};
}

void StoreFirstRationalValue(const IfdEntry& entry, bool (*accepts)(uint16_t), RationalWithValue& field) {
    if (accepts(entry.type()) && !entry.rationals().empty())
        field = WithValue(entry.rationals().front(), entry.type());
}

void StoreFlash(const IfdEntry& entry, HeicExifInfo& info) {
    if (entry.type() != kTiffShort || entry.shorts().empty()) return;
    // A Flash value of 31 (binary 11111) gives FlashFired 1 and FlashReturnedLight 3; 16 gives 0
    // for both. The full value is kept too, for the bits that are not split out.
    const uint16_t flash = entry.shorts().front();
    info.FlashFired = flash & 1;
    info.FlashReturnedLight = (flash >> 1) & 3;
    info.Flash = flash;
}

void StoreSubjectArea(const IfdEntry& entry, std::string& field) {
    if (entry.type() != kTiffShort || entry.shorts().empty()) return;
    // Cleared first so that a repeated entry replaces the earlier list rather than extending it.
    // The values 10, 20 and 30 become "10, 20, 30".
    field.clear();
    for (uint16_t value : entry.shorts()) {
        if (!field.empty()) field += ", ";
        field += std::to_string(value);
    }
}

void StoreLensSpecification(const IfdEntry& entry, HeicExifInfo& info) {
    if (entry.type() != kTiffRational) return;
    // The array order is the order of the rationals in the entry, so it must not be rearranged.
    RationalWithValue* fields[] = {&info.LensFocalLengthMin, &info.LensFocalLengthMax, &info.LensFStopMin,
                                   &info.LensFStopMax};
    const auto& rationals = entry.rationals();
    // A short entry fills only the leading fields, and values after the fourth are ignored.
    for (size_t i = 0; i < rationals.size() && i < std::size(fields); ++i)
        *fields[i] = WithValue(rationals[i], entry.type());
}

struct FieldRule {
    uint16_t tag;
    // A plain function pointer: the table lambdas capture nothing, so they convert to it and the
    // tables can be constexpr.
    void (*store)(const IfdEntry& entry, HeicExifInfo& info);
};

// Stores the entry by its tag's rule; false when the tag has no rule.
template <size_t N>
bool StoreField(const FieldRule (&rules)[N], const IfdEntry& entry, HeicExifInfo& info) {
    // A linear search in which the first matching row wins, so the rows need no order but a second
    // row for the same tag would never run.
    for (const FieldRule& rule : rules) {
        if (rule.tag == entry.tag()) {
            rule.store(entry, info);
            // True means that the tag is known, not that a value was stored. A known tag with an
            // unsuitable type is therefore passed over without being printed as untreated.
            return true;
        }
    }
    return false;
}

// The tags of IFD0 that the record keeps, with their storage rules.
constexpr FieldRule kIfd0Fields[] = {
    {270, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.ImageDescription); }},
    {271, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.Make); }},
    {272, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.Model); }},
    {274, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.Orientation); }},
    {282, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstRational(e, IsRational, i.XResolution); }},
    {283, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstRational(e, IsRational, i.YResolution); }},
    {296, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.ResolutionUnit); }},
    {531, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.YCbCrPositioning); }},
    {258, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.BitsPerSample); }},
    {305, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.Software); }},
    {306, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.DateTime); }},
    {33432, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.Copyright); }},
};

// The tags of the EXIF IFD that the record keeps, with their storage rules.
constexpr FieldRule kExifFields[] = {
    {36867, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.DateTimeOriginal); }},
    {36868, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.DateTimeDigitized); }},
    {37121,
     [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffUndefined, i.ComponentsConfiguration); }},
    {37521, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.SubSecTimeOriginal); }},
    {37522, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.SubSecTimeDigitized); }},
    {40960, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffUndefined, i.FlashpixVersion); }},
    {40961, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.ColorSpace); }},
    {33434, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstRational(e, IsRational, i.ExposureTime); }},
    {33437, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstRational(e, IsRational, i.FNumber); }},
    {34850, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.ExposureProgram); }},
    {34855, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.ISOSpeedRatings); }},
    {36864,
     [](const IfdEntry& e, HeicExifInfo& i) { StoreTextIfNotEmpty(e, kTiffUndefined, i.ExifVersion); }},
    {37377, [](const IfdEntry& e,
               HeicExifInfo& i) { StoreFirstRationalValue(e, IsAnyRational, i.ShutterSpeedValue); }},
    {37378,
     [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstRational(e, IsAnyRational, i.ApertureValue); }},
    {37379, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstSignedRational(e, i.BrightnessValue); }},
    {37380, [](const IfdEntry& e,
               HeicExifInfo& i) { StoreFirstRationalValue(e, IsAnyRational, i.ExposureBiasValue); }},
    {37382,
     [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstRationalValue(e, IsRational, i.SubjectDistance); }},
    {37386,
     [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstRationalValue(e, IsRational, i.FocalLength); }},
    {37396, [](const IfdEntry& e, HeicExifInfo& i) { StoreSubjectArea(e, i.SubjectArea); }},
    {37500, [](const IfdEntry& e, HeicExifInfo& i) { StoreMakerNote(e, i); }},
    {41989, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.FocalLengthIn35mmFilm); }},
    {41990, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.SceneCaptureType); }},
    {37385, [](const IfdEntry& e, HeicExifInfo& i) { StoreFlash(e, i); }},
    {37383, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.MeteringMode); }},
    {40962, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShortOrLong(e, i.PixelXDimension); }},
    {40963, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShortOrLong(e, i.PixelYDimension); }},
    {42034, [](const IfdEntry& e, HeicExifInfo& i) { StoreLensSpecification(e, i); }},
    {41486, [](const IfdEntry& e,
               HeicExifInfo& i) { StoreFirstRationalValue(e, IsRational, i.FocalPlaneXResolution); }},
    {41487, [](const IfdEntry& e,
               HeicExifInfo& i) { StoreFirstRationalValue(e, IsRational, i.FocalPlaneYResolution); }},
    {41488, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.FocalPlaneResolutionUnit); }},
    {42035, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.LensMake); }},
    {42036, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.LensModel); }},
    {41495, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.SensingMethod); }},
    {41729, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffUndefined, i.SceneType); }},
    {41986, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.ExposureMode); }},
    {41987, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.WhiteBalance); }},
    {42080, [](const IfdEntry& e, HeicExifInfo& i) { StoreFirstShort(e, i.CompositeImage); }},
    {36880, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.OffsetTime); }},
    {36881, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.OffsetTimeOriginal); }},
    {36882, [](const IfdEntry& e, HeicExifInfo& i) { StoreText(e, kTiffAscii, i.OffsetTimeDigitized); }},
};

// One walk over a block whose header has been checked.
class ExifBlockWalk {
  public:
    // Keeps a reference to the record and the bare block pointer, so both must outlive the walk.
    ExifBlockWalk(HeicExifInfo& info, const uint8_t* block, uint32_t length, bool littleEndian)
        : info_(info), block_(block), length_(length), littleEndian_(littleEndian) {}

    // IFD0 must come first because its entries supply the two linked offsets. Those IFDs are
    // visited only after it is finished, EXIF before GPS, in whatever order their pointers
    // appeared.
    int Run(uint32_t ifd0Offset) {
        const uint64_t ifd0 = BlockPosition(ifd0Offset);
        // WalkIfd reads the count without a check of its own, so these two bytes have to be tested
        // here.
        if (!InBlock(ifd0, 2)) return kExifBadStructure;
        if (!WalkIfd(ifd0, &ExifBlockWalk::VisitIfd0Entry)) return kExifBadStructure;
        // A missing pointer is no error; the IFD is simply not visited.
        if (exifIfdOffset_ && !VisitLinkedIfd(*exifIfdOffset_, &ExifBlockWalk::VisitExifEntry))
            return kExifBadStructure;
        if (gpsIfdOffset_ && !VisitLinkedIfd(*gpsIfdOffset_, &ExifBlockWalk::VisitGpsEntry))
            return kExifBadStructure;
        return 0;
    }

  private:
    using EntryVisitor = void (ExifBlockWalk::*)(uint64_t entryPosition);

    // The block position of an offset that counts from the TIFF header.
    static uint64_t BlockPosition(uint32_t tiffOffset) { return uint64_t{tiffOffset} + kTiffBase; }
    bool InBlock(uint64_t position, uint64_t count) const { return FitsWithin(position, count, length_); }

    // An IFD reached through IFD0 is skipped when its count and next offset cannot lie in the block;
    // false when its entries do not fit.
    bool VisitLinkedIfd(uint32_t offset, EntryVisitor visit) {
        const uint64_t position = BlockPosition(offset);
        // Also covers the two count bytes that WalkIfd reads first. A pointer beyond the block
        // loses only that IFD and not the whole parse.
        if (!InBlock(position, 4)) return true;
        return WalkIfd(position, visit);
    }

    // Visits the entries of the IFD at position (whose count lies in the block); false when the
    // entries and the next-IFD offset do not fit.
    bool WalkIfd(uint64_t position, EntryVisitor visit) {
        const uint16_t count = ReadShort(block_ + position, littleEndian_);
        // Two bytes of count, 12 for each entry and 4 for the next offset: 3 entries need 6 + 36 =
        // 42 bytes. This one check is what lets the visitors read any entry's 12 bytes directly.
        if (!InBlock(position, 6 + kIfdEntrySize * count)) return false;
        // The next-IFD offset has to be present but is not followed.
        for (uint16_t i = 0; i < count; ++i) (this->*visit)(position + 2 + kIfdEntrySize * i);
        return true;
    }

    IfdEntry ReadEntry(uint64_t position) const {
        // The narrowing loses nothing, as WalkIfd has shown the position to lie inside a block
        // whose length is 32-bit.
        return ReadIfdEntry(block_, static_cast<uint32_t>(position), littleEndian_, kTiffBase, length_);
    }

    void VisitIfd0Entry(uint64_t position) {
        const IfdEntry entry = ReadEntry(position);
        if (entry.tag() == kExifIfdPointerTag) {
            // Only remembered here; the offset still counts from the TIFF header and is converted
            // in VisitLinkedIfd. If the pointer occurs twice, the last one counts.
            exifIfdOffset_ = entry.valueField();
        } else if (entry.tag() == kGpsIfdPointerTag) {
            gpsIfdOffset_ = entry.valueField();
        } else if (!StoreField(kIfd0Fields, entry, info_)) {
            // Prints the tag for diagnosis and goes on; an unknown or refused entry does not fail
            // the parse.
            PrintUntreated(ExifIfdKind::Ifd0, entry.tag());
        }
    }

    void VisitExifEntry(uint64_t position) {
        const IfdEntry entry = ReadEntry(position);
        // Pointer tags get no special treatment at this level, so an IFD linked from the EXIF IFD
        // is not entered.
        if (!StoreField(kExifFields, entry, info_)) PrintUntreated(ExifIfdKind::Exif, entry.tag());
    }

    // GPS entries are read straight from the block: their rationals always lie at the offset that the
    // value field holds, and an entry whose values reach past the block is passed over.
    void VisitGpsEntry(uint64_t position) {
        const IfdEntryHeader header = ReadEntryHeader(block_ + position, littleEndian_);
        // Single bytes start at the front of the value field in both byte orders, so a reference
        // letter or the altitude reference can be taken without decoding.
        const char firstByte = static_cast<char>(block_[position + kValueFieldOffset]);
        switch (header.tag) {
            case 1:
                // The letter and the coordinate may come in either order. Whichever is stored
                // second applies the sign: this call negates a coordinate already present, while
                // case 2 looks at the letter already stored.
                StoreCoordinateRef(firstByte, 'S', info_.GpsLatitudeRef, info_.GpsLatitude);
                break;
            case 2:
                StoreCoordinate(header, info_.GpsLatitudeRef == 'S', info_.GpsLatDegrees, info_.GpsLatMinutes,
                                info_.GpsLatSeconds, info_.GpsLatitude);
                break;
            case 3:
                StoreCoordinateRef(firstByte, 'W', info_.GpsLongitudeRef, info_.GpsLongitude);
                break;
            case 4:
                StoreCoordinate(header, info_.GpsLongitudeRef == 'W', info_.GpsLonDegrees,
                                info_.GpsLonMinutes, info_.GpsLonSeconds, info_.GpsLongitude);
                break;
            case 5:
                StoreAltitudeRef(static_cast<uint8_t>(firstByte));
                break;
            case 6:
                StoreAltitude(header);
                break;
            case 11:
                StoreDop(header);
                break;
            case 12:
                StoreAsciiRef(header, firstByte, info_.GpsSpeedRef);
                break;
            case 13:
                StoreGpsRational(header, info_.GpsSpeed);
                break;
            case 16:
                StoreAsciiRef(header, firstByte, info_.GpsImgDirectionRef);
                break;
            case 17:
                StoreGpsRational(header, info_.GpsImgDirection);
                break;
            case 23:
                StoreAsciiRef(header, firstByte, info_.GpsDestBearingRef);
                break;
            case 24:
                StoreGpsRational(header, info_.GpsDestBearing);
                break;
            case 29:
                StoreDateStamp(header, position);
                break;
            case 31:
                StoreGpsRational(header, info_.GpsHPositioningError);
                break;
            default:
                PrintUntreated(ExifIfdKind::Gps, header.tag);
                break;
        }
    }

    // The first count rationals of a GPS entry, at its value field's offset; false when they reach
    // past the block.
    bool ReadGpsRationals(const IfdEntryHeader& header, TiffRational* out, uint32_t count) const {
        // Even a single rational takes 8 bytes and cannot lie in the 4-byte value field, so the
        // field is read as an offset without looking at the count.
        const uint64_t start = BlockPosition(header.valueField);
        // Tested for the whole run before the first read, so out is either filled completely or
        // not touched.
        if (!InBlock(start, 8 * uint64_t{count})) return false;
        for (uint32_t k = 0; k < count; ++k) out[k] = ReadRational(block_ + start + 8 * k, littleEndian_);
        return true;
    }

    static void StoreCoordinateRef(char firstByte, char negativeRef, char& ref, double& coordinate) {
        // A zero byte, as in an empty string, becomes '?', the same mark that a cleared record
        // carries.
        ref = firstByte == 0 ? '?' : firstByte;
        if (ref == negativeRef) coordinate = -coordinate;
    }

    void StoreCoordinate(const IfdEntryHeader& header, bool negative, RationalWithValue& degrees,
                         RationalWithValue& minutes, RationalWithValue& seconds, double& coordinate) const {
        TiffRational words[3];
        // The count is compared before the read, and all three rationals must be readable;
        // otherwise the parts and the coordinate all keep their former values.
        if (!IsAnyRational(header.type) || header.count != 3 || !ReadGpsRationals(header, words, 3)) return;
        degrees = WithValue(words[0], header.type);
        minutes = WithValue(words[1], header.type);
        seconds = WithValue(words[2], header.type);
        // Sixty minutes and 3600 seconds make a degree: 48, 51 and 29.52 give 48 + 0.85 + 0.0082 =
        // 48.8582.
        coordinate = (degrees.value + minutes.value / 60) + seconds.value / 3600;
        // Only the decimal coordinate carries the sign; degrees, minutes and seconds stay as read.
        if (negative) coordinate = -coordinate;
    }

    void StoreAltitudeRef(uint8_t ref) {
        info_.GpsAltitudeRef = ref;
        // Reference 1 means below sea level. This handles an altitude that was stored before its
        // reference, and StoreAltitude handles the opposite order.
        if (ref == 1) info_.GpsAltitude.value = -info_.GpsAltitude.value;
    }

    void StoreAltitude(const IfdEntryHeader& header) {
        TiffRational words;
        if (!IsAnyRational(header.type) || !ReadGpsRationals(header, &words, 1)) return;
        info_.GpsAltitude = WithValue(words, header.type);
        // Only the quotient is negated; the numerator and denominator stay as read, so their sign
        // must be taken from GpsAltitudeRef.
        if (info_.GpsAltitudeRef == 1) info_.GpsAltitude.value = -info_.GpsAltitude.value;
    }

    void StoreDop(const IfdEntryHeader& header) {
        TiffRational words;
        if (IsAnyRational(header.type) && ReadGpsRationals(header, &words, 1))
            info_.GpsDop = WithValue(words, header.type).value;
    }

    static void StoreAsciiRef(const IfdEntryHeader& header, char firstByte, char& ref) {
        // An entry of another type is ignored, since its first byte need not be a letter.
        if (header.type == kTiffAscii) ref = firstByte;
    }

    void StoreGpsRational(const IfdEntryHeader& header, RationalPair& field) const {
        TiffRational words;
        // The words are kept undivided, so a zero denominator passes through to the record
        // unchanged.
        if (header.type == kTiffRational && header.count >= 1 && ReadGpsRationals(header, &words, 1))
            field = words;
    }

    void StoreDateStamp(const IfdEntryHeader& header, uint64_t position) {
        if (header.type != kTiffAscii) return;
        // Up to 4 characters lie in the entry itself, which WalkIfd has already shown to be inside
        // the block.
        const uint8_t* bytes = block_ + position + kValueFieldOffset;
        if (header.count > 4) {
            const uint64_t start = BlockPosition(header.valueField);
            // The whole stored count has to fit, because strnlen may read that far when no zero
            // byte turns up.
            if (!InBlock(start, header.count)) return;
            bytes = block_ + start;
        }
        const auto* text = reinterpret_cast<const char*>(bytes);
        // Stops at the first zero byte or at count, so a missing terminator does no harm: a date
        // of 10 characters and a zero has count 11 and is stored as 10 characters.
        info_.GpsDateStamp.assign(text, strnlen(text, header.count));
    }

    HeicExifInfo& info_;
    const uint8_t* block_;
    uint32_t length_;
    bool littleEndian_;
    // Empty until IFD0 yields the pointer, which keeps a missing pointer distinct from a stored
    // offset of 0.
    std::optional<uint32_t> exifIfdOffset_;
    std::optional<uint32_t> gpsIfdOffset_;
};

}  // namespace

int ParseExifBlock(HeicExifInfo& info, const uint8_t* block, uint32_t length) {
    // The length is tested before memcmp so that a short block is not read past its end. A wrong
    // prefix is reported as no Exif block at all, not as a damaged one.
    if (block == nullptr || length < kTiffBase || std::memcmp(block, "Exif\0\0", kTiffBase) != 0)
        return kExifNoBlock;
    // Everything up to byte 13 is read below without further checks, so the complete header is
    // required here.
    if (length < kHeaderLength) return kExifBadStructure;
    bool littleEndian;
    if (block[6] == 'M' && block[7] == 'M') {
        littleEndian = false;
    } else if (block[6] == 'I' && block[7] == 'I') {
        littleEndian = true;
    } else {
        return kExifBadByteOrder;
    }
    // Set before the remaining checks, so the byte order is recorded even when the parse then
    // fails.
    info.ByteAlign = littleEndian ? 1 : 0;
    // The magic number is read in the order just found, which also confirms that the mark and the
    // data agree: the bytes 2A 00 are 42 only when little-endian.
    if (ReadShort(block + 8, littleEndian) != kTiffMagic) return kExifBadStructure;
    // The IFD0 offset is usually 8, directly after the TIFF header, which is block position 14.
    return ExifBlockWalk(info, block, length, littleEndian).Run(ReadLong(block + 10, littleEndian));
}
