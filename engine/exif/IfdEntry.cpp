#include "exif/IfdEntry.h"

#include <cstring>

uint8_t ReadByteLE(const uint8_t* p) { return p[0]; }
uint8_t ReadByteBE(const uint8_t* p) { return p[0]; }

uint16_t ReadShortLE(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint16_t ReadShortBE(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint32_t ReadLongLE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t ReadLongBE(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

TiffRational ReadRationalLE(const uint8_t* p) { return {ReadLongLE(p), ReadLongLE(p + 4)}; }
TiffRational ReadRationalBE(const uint8_t* p) { return {ReadLongBE(p), ReadLongBE(p + 4)}; }

IfdEntryHeader ReadEntryHeaderLE(const uint8_t* p) {
    return {ReadShortLE(p), ReadShortLE(p + 2), ReadLongLE(p + 4), ReadLongLE(p + 8)};
}

IfdEntryHeader ReadEntryHeaderBE(const uint8_t* p) {
    return {ReadShortBE(p), ReadShortBE(p + 2), ReadLongBE(p + 4), ReadLongBE(p + 8)};
}

uint16_t ReadShort(const uint8_t* p, bool littleEndian) {
    return littleEndian ? ReadShortLE(p) : ReadShortBE(p);
}

uint32_t ReadLong(const uint8_t* p, bool littleEndian) {
    return littleEndian ? ReadLongLE(p) : ReadLongBE(p);
}

TiffRational ReadRational(const uint8_t* p, bool littleEndian) {
    return littleEndian ? ReadRationalLE(p) : ReadRationalBE(p);
}

IfdEntryHeader ReadEntryHeader(const uint8_t* p, bool littleEndian) {
    return littleEndian ? ReadEntryHeaderLE(p) : ReadEntryHeaderBE(p);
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
        case kTiffByte:
        case kTiffSByte:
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
            values_.emplace<std::monostate>();
            break;
        default:
            return false;
    }
    type_ = type;
    return true;
}

namespace {

template <class T>
const T& ViewOf(const IfdValues& values) {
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
        default:
            return 1;
    }
}

// The byte-order-specific readers of one twin.
struct LittleEndian {
    static IfdEntryHeader Header(const uint8_t* p) { return ReadEntryHeaderLE(p); }
    static uint16_t Short(const uint8_t* p) { return ReadShortLE(p); }
    static uint32_t Long(const uint8_t* p) { return ReadLongLE(p); }
    static TiffRational Rational(const uint8_t* p) { return ReadRationalLE(p); }
};

struct BigEndian {
    static IfdEntryHeader Header(const uint8_t* p) { return ReadEntryHeaderBE(p); }
    static uint16_t Short(const uint8_t* p) { return ReadShortBE(p); }
    static uint32_t Long(const uint8_t* p) { return ReadLongBE(p); }
    static TiffRational Rational(const uint8_t* p) { return ReadRationalBE(p); }
};

template <class T, class Convert>
void ConvertValues(std::vector<T>& out, const uint8_t* source, uint32_t count, uint32_t elementSize,
                   Convert convert) {
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) out[i] = convert(source + static_cast<size_t>(i) * elementSize);
}

template <class Order>
void CopyValues(IfdEntry& entry, const uint8_t* source) {
    const uint32_t count = entry.count();
    if (auto* bytes = entry.mutableBytes()) {
        bytes->assign(source, source + count);
    } else if (auto* text = entry.mutableString()) {
        text->assign(reinterpret_cast<const char*>(source), count);
    } else if (auto* shorts = entry.mutableShorts()) {
        ConvertValues(*shorts, source, count, 2, Order::Short);
    } else if (auto* longs = entry.mutableLongs()) {
        ConvertValues(*longs, source, count, 4, Order::Long);
    } else if (auto* rationals = entry.mutableRationals()) {
        ConvertValues(*rationals, source, count, 8, Order::Rational);
    }
}

void DropTrailingZero(IfdEntry& entry) {
    std::string* text = entry.mutableString();
    if (text && !text->empty() && text->back() == '\0') text->pop_back();
}

template <class Order>
IfdEntry ReadIfdEntryIn(const uint8_t* block, uint32_t entryOffset, uint32_t tiffBase, uint32_t length) {
    IfdEntry entry;
    if (uint64_t{entryOffset} + kEntrySize > length) return entry;

    const uint8_t* raw = block + entryOffset;
    const IfdEntryHeader header = Order::Header(raw);
    entry.setTag(header.tag);
    entry.setType(header.type);
    entry.setCount(header.count);
    entry.setValueField(header.valueField);
    if (entry.type() < kTiffByte || entry.type() > kTiffDouble) {
        entry.setTag(kInvalidIfdTag);
        return entry;
    }
    if (entry.type() == kTiffFloat || entry.type() == kTiffDouble) return entry;

    const uint64_t byteCount = uint64_t{header.count} * ElementSize(entry.type());
    const bool valuesInValueField = entry.type() != kTiffRational && entry.type() != kTiffSRational
                                        ? byteCount <= kValueFieldSize
                                        : header.count == 0;
    if (valuesInValueField) {
        CopyValues<Order>(entry, raw + kValueFieldOffset);
    } else if (uint64_t{tiffBase} + header.valueField + byteCount <= length) {
        CopyValues<Order>(entry, block + tiffBase + header.valueField);
    } else {
        entry.setTag(kInvalidIfdTag);
    }
    DropTrailingZero(entry);
    return entry;
}

}  // namespace

IfdEntry ReadIfdEntry(const uint8_t* block, uint32_t entryOffset, bool littleEndian, uint32_t tiffBase,
                      uint32_t length) {
    return littleEndian ? ReadIfdEntryIn<LittleEndian>(block, entryOffset, tiffBase, length)
                        : ReadIfdEntryIn<BigEndian>(block, entryOffset, tiffBase, length);
}
