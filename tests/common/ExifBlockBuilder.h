// Builds Exif blocks ("Exif" 0 0 and a TIFF structure) byte by byte in either byte order, for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ByteOrder.h"

namespace ormilo::test {

// One IFD entry to lay out. Values are kept as numbers (SHORT, LONG, rational words) or bytes (BYTE,
// ASCII, UNDEFINED) and encoded in the block's order; an entry with a fixed value field is written as
// given and gets no values.
struct TiffEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::vector<uint32_t> numbers;
    std::string bytes;
    // When set, numbers and bytes are ignored, so type and count need not agree with any data.
    std::optional<uint32_t> valueField;

    static TiffEntry Ascii(uint16_t tag, const std::string& text) {
        // The count includes the terminating zero: "abc" gives 4 and still fits inside the entry.
        return {tag, 2, static_cast<uint32_t>(text.size() + 1), {}, text + '\0', {}};
    }
    static TiffEntry Bytes(uint16_t tag, uint16_t type, const std::string& bytes) {
        return {tag, type, static_cast<uint32_t>(bytes.size()), {}, bytes, {}};
    }
    static TiffEntry Short(uint16_t tag, std::vector<uint32_t> values) {
        // Taken before the move, which may leave values empty.
        const auto count = static_cast<uint32_t>(values.size());
        return {tag, 3, count, std::move(values), {}, {}};
    }
    static TiffEntry Long(uint16_t tag, std::vector<uint32_t> values) {
        const auto count = static_cast<uint32_t>(values.size());
        return {tag, 4, count, std::move(values), {}, {}};
    }
    // words: numerator, denominator, numerator, ...; type 5 RATIONAL or 10 SRATIONAL.
    static TiffEntry Rational(uint16_t tag, std::vector<uint32_t> words, uint16_t type = 5) {
        // Two words make one value, so six words give a count of 3; words must come in pairs.
        const auto count = static_cast<uint32_t>(words.size() / 2);
        return {tag, type, count, std::move(words), {}, {}};
    }
    static TiffEntry Raw(uint16_t tag, uint16_t type, uint32_t count, uint32_t valueField) {
        return {tag, type, count, {}, {}, valueField};
    }
};

// Collects up to three IFDs and lays them out in Build as header, IFD0, Exif, GPS, then one shared
// area for values too large for their entries. The setters may be called in any order, and a
// second call replaces the earlier list. Entries are written in the order given, without sorting
// by tag.
class ExifBlockBuilder {
  public:
    explicit ExifBlockBuilder(bool littleEndian) : littleEndian_(littleEndian) {}

    ExifBlockBuilder& Ifd0(std::vector<TiffEntry> entries) {
        ifd0_ = std::move(entries);
        return *this;
    }
    // The EXIF and GPS IFDs get their pointer entries in IFD0 (appended after IFD0's own entries).
    ExifBlockBuilder& Exif(std::vector<TiffEntry> entries) {
        exif_ = std::move(entries);
        return *this;
    }
    ExifBlockBuilder& Gps(std::vector<TiffEntry> entries) {
        gps_ = std::move(entries);
        return *this;
    }

    std::vector<uint8_t> Build() const {
        std::vector<TiffEntry> ifd0 = ifd0_;
        const uint32_t ifd0Offset = 8;
        // The pointer entries must be counted before they exist, because they change IFD0's size.
        // With one own entry and both pointers IFD0 takes 2 + 12 * 3 + 4 = 42 bytes, so the Exif
        // IFD starts at 50. An absent IFD adds nothing to the offsets after it.
        const uint32_t exifOffset = ifd0Offset + IfdSize(ifd0.size() + (exif_ ? 1 : 0) + (gps_ ? 1 : 0));
        const uint32_t gpsOffset = exifOffset + (exif_ ? IfdSize(exif_->size()) : 0);
        if (exif_) ifd0.push_back(TiffEntry::Raw(34665, 4, 1, exifOffset));
        if (gps_) ifd0.push_back(TiffEntry::Raw(34853, 4, 1, gpsOffset));
        const uint32_t valuesOffset = gpsOffset + (gps_ ? IfdSize(gps_->size()) : 0);

        std::vector<uint8_t> tiff;
        // Kept apart until the end, because the IFDs are still growing while values are collected.
        std::vector<uint8_t> values;
        Append(tiff, littleEndian_ ? "II" : "MM");
        Put16(tiff, 42);
        Put32(tiff, ifd0Offset);
        // The IFDs must be written in the order used for the offsets above, all with the same
        // values buffer, or the pointers and value offsets would be wrong.
        WriteIfd(tiff, values, ifd0, valuesOffset);
        if (exif_) WriteIfd(tiff, values, *exif_, valuesOffset);
        if (gps_) WriteIfd(tiff, values, *gps_, valuesOffset);

        // Offsets count from the byte order mark, so this six-byte prefix is added last and is not
        // part of them.
        std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
        block.insert(block.end(), tiff.begin(), tiff.end());
        block.insert(block.end(), values.begin(), values.end());
        return block;
    }

    void Put16(std::vector<uint8_t>& out, uint32_t v) const { Put(out, v, 2); }
    void Put32(std::vector<uint8_t>& out, uint32_t v) const { Put(out, v, 4); }

  private:
    void Put(std::vector<uint8_t>& out, uint32_t v, size_t byteCount) const {
        const size_t at = out.size();
        out.resize(at + byteCount);
        StoreUInt(out.data() + at, v, byteCount, littleEndian_ ? ByteOrder::Little : ByteOrder::Big);
    }
    // A two-byte entry count, twelve bytes for each entry and the four-byte offset of the next
    // IFD; it must match what WriteIfd emits.
    static uint32_t IfdSize(size_t entries) { return static_cast<uint32_t>(2 + 12 * entries + 4); }
    static void Append(std::vector<uint8_t>& out, const std::string& bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }

    std::vector<uint8_t> Encode(const TiffEntry& entry) const {
        std::vector<uint8_t> data;
        // Types 3 and 8 are the 16-bit integers. Other numbers take four bytes each, and text or
        // raw bytes are copied without regard to byte order.
        if (entry.type == 3 || entry.type == 8) {
            for (uint32_t n : entry.numbers) Put16(data, n);
        } else if (!entry.numbers.empty()) {
            for (uint32_t n : entry.numbers) Put32(data, n);
        } else {
            Append(data, entry.bytes);
        }
        return data;
    }

    void WriteIfd(std::vector<uint8_t>& tiff, std::vector<uint8_t>& values,
                  const std::vector<TiffEntry>& entries, uint32_t valuesOffset) const {
        Put16(tiff, static_cast<uint32_t>(entries.size()));
        for (const TiffEntry& entry : entries) {
            Put16(tiff, entry.tag);
            Put16(tiff, entry.type);
            Put32(tiff, entry.count);
            if (entry.valueField) {
                Put32(tiff, *entry.valueField);
                continue;
            }
            std::vector<uint8_t> data = Encode(entry);
            // A rational value has eight bytes and never fits in the entry, so this matters only
            // when there is little or no data: a rational entry with a count of 0 still gets an
            // offset.
            const bool isRational = entry.type == 5 || entry.type == 10;
            if (data.size() <= 4 && !isRational) {
                // Short data stands at the start of the field in both byte orders: a single SHORT
                // 1 is 00 01 00 00 in big-endian form.
                data.resize(4, 0);
                tiff.insert(tiff.end(), data.begin(), data.end());
            } else {
                // The data will land after all values collected so far, with no padding between
                // them. If the area starts at 38 and the first value is "abcd" with its zero, the
                // next one is at 43.
                Put32(tiff, valuesOffset + static_cast<uint32_t>(values.size()));
                values.insert(values.end(), data.begin(), data.end());
            }
        }
        // No next IFD: the Exif and GPS IFDs are reached through their pointer entries, not
        // through this chain.
        Put32(tiff, 0);
    }

    bool littleEndian_;
    std::vector<TiffEntry> ifd0_;
    // An empty list differs from no list: it still yields an IFD with no entries and a pointer to
    // it.
    std::optional<std::vector<TiffEntry>> exif_;
    std::optional<std::vector<TiffEntry>> gps_;
};

}  // namespace ormilo::test
