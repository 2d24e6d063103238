/*
 * Decodes TIFF numbers in either byte order and turns one 12-byte IFD entry into an IfdEntry that
 * owns copies of its values. ReadIfdEntry drives the work: it decodes the header, lets setType
 * choose the storage, finds the values in the entry itself or elsewhere in the block, and has
 * CopyValues fill whichever storage is active. A refused entry is reported only through tag 255,
 * so callers look at the tag and not at an error code. The LE and BE readers are fixed-order forms
 * of the readers that take a flag.
 */
#include "exif/IfdEntry.h"

#include <cstring>
#include <optional>

#include "base/ByteOrder.h"
#include "base/CheckedArithmetic.h"

namespace {

ByteOrder OrderOf(bool littleEndian) { return littleEndian ? ByteOrder::Little : ByteOrder::Big; }

}  // namespace

uint8_t ReadByteLE(const uint8_t* p) { return p[0]; }
uint8_t ReadByteBE(const uint8_t* p) { return p[0]; }

uint16_t ReadShortLE(const uint8_t* p) { return ReadShort(p, true); }
uint16_t ReadShortBE(const uint8_t* p) { return ReadShort(p, false); }
uint32_t ReadLongLE(const uint8_t* p) { return ReadLong(p, true); }
uint32_t ReadLongBE(const uint8_t* p) { return ReadLong(p, false); }
TiffRational ReadRationalLE(const uint8_t* p) { return ReadRational(p, true); }
TiffRational ReadRationalBE(const uint8_t* p) { return ReadRational(p, false); }
IfdEntryHeader ReadEntryHeaderLE(const uint8_t* p) { return ReadEntryHeader(p, true); }
IfdEntryHeader ReadEntryHeaderBE(const uint8_t* p) { return ReadEntryHeader(p, false); }

// The bytes 01 02 give 0x0201 when little-endian and 0x0102 when big-endian.
uint16_t ReadShort(const uint8_t* p, bool littleEndian) {
    return static_cast<uint16_t>(LoadUInt(p, 2, OrderOf(littleEndian)));
}

uint32_t ReadLong(const uint8_t* p, bool littleEndian) {
    return static_cast<uint32_t>(LoadUInt(p, 4, OrderOf(littleEndian)));
}

// The flag affects only the bytes inside each word; the numerator comes first in both orders.
TiffRational ReadRational(const uint8_t* p, bool littleEndian) {
    return {ReadLong(p, littleEndian), ReadLong(p + 4, littleEndian)};
}

// The last word is decoded as a LONG even when the entry keeps its values there, so ReadIfdEntry
// goes back to the raw bytes for such values.
IfdEntryHeader ReadEntryHeader(const uint8_t* p, bool littleEndian) {
    return {ReadShort(p, littleEndian), ReadShort(p + 2, littleEndian), ReadLong(p + 4, littleEndian),
            ReadLong(p + 8, littleEndian)};
}

const char* ByteOrderName(int littleEndian) {
    switch (littleEndian) {
        case 0:
            return "Motorola";
        case 1:
            return "Intel";
        default:
            return nullptr;
    }
}

bool IfdEntry::setType(uint16_t type) {
    switch (type) {
        // Signed types share the unsigned storage, so a reader must cast by type(): an SSHORT of
        // -1 is held as 65535.
        case kTiffByte:
        case kTiffSByte:
            // emplace discards the values held before, even when the type stays the same, so the
            // type has to be set before values are filled in.
            values_.emplace<std::vector<uint8_t>>();
            break;
        case kTiffAscii:
        case kTiffUndefined:
            values_.emplace<std::string>();
            break;
        case kTiffShort:
        case kTiffSShort:
            values_.emplace<std::vector<uint16_t>>();
            break;
        case kTiffLong:
        case kTiffSLong:
            values_.emplace<std::vector<uint32_t>>();
            break;
        case kTiffRational:
        case kTiffSRational:
            values_.emplace<std::vector<TiffRational>>();
            break;
        case kTiffFloat:
        case kTiffDouble:
        case kInvalidIfdType:
            // With no storage every mutable accessor returns null, and CopyValues then copies
            // nothing.
            values_.emplace<std::monostate>();
            break;
        default:
            // Leaves before type_ is assigned, so a fresh entry keeps type 255, which ReadIfdEntry
            // relies on to notice an unknown type.
            return false;
    }
    type_ = type;
    return true;
}

namespace {

template <class T>
const T& ViewOf(const IfdValues& values) {
    // One shared empty object per storage type lets the views return a reference even when another
    // storage is active.
    static const T empty;
    const T* held = std::get_if<T>(&values);
    return held ? *held : empty;
}

}  // namespace

const std::vector<uint8_t>& IfdEntry::bytes() const { return ViewOf<std::vector<uint8_t>>(values_); }
const std::string& IfdEntry::string() const { return ViewOf<std::string>(values_); }
const std::vector<uint16_t>& IfdEntry::shorts() const { return ViewOf<std::vector<uint16_t>>(values_); }
const std::vector<uint32_t>& IfdEntry::longs() const { return ViewOf<std::vector<uint32_t>>(values_); }
const std::vector<TiffRational>& IfdEntry::rationals() const {
    return ViewOf<std::vector<TiffRational>>(values_);
}

namespace {

constexpr uint32_t kEntrySize = 12;
constexpr uint32_t kValueFieldOffset = 8;
constexpr uint32_t kValueFieldSize = 4;

uint32_t ElementSize(uint16_t type) {
    switch (type) {
        case kTiffShort:
        case kTiffSShort:
            return 2;
        case kTiffLong:
        case kTiffSLong:
            return 4;
        case kTiffRational:
        case kTiffSRational:
            return 8;
        // One byte for BYTE, ASCII, SBYTE and UNDEFINED; ReadIfdEntry returns before it asks about
        // FLOAT or DOUBLE.
        default:
            return 1;
    }
}

template <class T, class Convert>
void ConvertValues(std::vector<T>& out, const uint8_t* source, uint32_t count, uint32_t elementSize,
                   Convert convert) {
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) out[i] = convert(source + static_cast<size_t>(i) * elementSize);
}

// Chooses the conversion by the active storage, not by the type number. The caller must have
// checked that count elements are readable at source.
void CopyValues(IfdEntry& entry, const uint8_t* source, bool littleEndian) {
    const uint32_t count = entry.count();
    if (auto* bytes = entry.mutableBytes()) {
        bytes->assign(source, source + count);
    } else if (auto* text = entry.mutableString()) {
        // The explicit count keeps zero bytes inside the text, where a C string copy would stop at
        // the first.
        text->assign(reinterpret_cast<const char*>(source), count);
    } else if (auto* shorts = entry.mutableShorts()) {
        ConvertValues(*shorts, source, count, 2,
                      [&](const uint8_t* p) { return ReadShort(p, littleEndian); });
    } else if (auto* longs = entry.mutableLongs()) {
        ConvertValues(*longs, source, count, 4, [&](const uint8_t* p) { return ReadLong(p, littleEndian); });
    } else if (auto* rationals = entry.mutableRationals()) {
        ConvertValues(*rationals, source, count, 8,
                      [&](const uint8_t* p) { return ReadRational(p, littleEndian); });
    }
}

// Removes one zero at most, and from UNDEFINED values too, since they share the string storage:
// the bytes 1 2 3 0 become 1 2 3. count() still gives the stored number, here 4.
void DropTrailingZero(IfdEntry& entry) {
    std::string* text = entry.mutableString();
    if (text && !text->empty() && text->back() == '\0') text->pop_back();
}

}  // namespace

IfdEntry ReadIfdEntry(const uint8_t* block, uint32_t entryOffset, bool littleEndian, uint32_t tiffBase,
                      uint32_t length) {
    IfdEntry entry;
    // Checked before the first read; the entry returned here still has its default tag and type of
    // 255.
    if (!FitsWithin(entryOffset, kEntrySize, length)) return entry;

    const uint8_t* raw = block + entryOffset;
    const IfdEntryHeader header = ReadEntryHeader(raw, littleEndian);
    entry.setTag(header.tag);
    entry.setType(header.type);
    entry.setCount(header.count);
    entry.setValueField(header.valueField);
    // Also catches the types that setType refused, because the type is then still 255. The other
    // header numbers stay readable; only the tag marks the refusal.
    if (entry.type() < kTiffByte || entry.type() > kTiffDouble) {
        entry.setTag(kInvalidIfdTag);
        return entry;
    }
    // These keep their tag and count but carry no values, and where the values lie is not checked.
    if (entry.type() == kTiffFloat || entry.type() == kTiffDouble) return entry;

    // A size or an offset that overflows 32 bits cannot lie inside the block.
    const std::optional<uint32_t> byteCount = CheckedMultiply(header.count, ElementSize(entry.type()));
    // Two SHORTs make 4 bytes and lie in the entry; three make 6 and lie at the offset. A rational
    // takes 8 bytes and never fits, but one with count 0 goes this way so that its unused offset
    // is not tested.
    const bool valuesInValueField = entry.type() != kTiffRational && entry.type() != kTiffSRational
                                        ? byteCount && *byteCount <= kValueFieldSize
                                        : header.count == 0;
    // Stored offsets count from the TIFF header: with tiffBase 6, a stored 200 means block offset
    // 206.
    const std::optional<uint32_t> valuesOffset = CheckedAdd(tiffBase, header.valueField);
    if (valuesInValueField) {
        CopyValues(entry, raw + kValueFieldOffset, littleEndian);
    } else if (byteCount && valuesOffset && FitsWithin(*valuesOffset, *byteCount, length)) {
        CopyValues(entry, block + *valuesOffset, littleEndian);
    } else {
        entry.setTag(kInvalidIfdTag);
    }
    DropTrailingZero(entry);
    return entry;
}
