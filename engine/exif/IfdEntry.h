// One 12-byte entry of a TIFF IFD inside an Exif block, and the byte readers for both byte orders.
// Nothing outside the block is ever read: an entry or a value that does not lie wholly inside it
// comes back invalid (tag 255).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// TIFF field type numbers.
enum TiffType : uint16_t {
    kTiffByte = 1,
    kTiffAscii = 2,
    kTiffShort = 3,
    kTiffLong = 4,
    kTiffRational = 5,
    kTiffSByte = 6,
    kTiffUndefined = 7,
    kTiffSShort = 8,
    kTiffSLong = 9,
    kTiffSRational = 10,
    kTiffFloat = 11,
    kTiffDouble = 12,
};

// The tag and type of an entry that was never read or was refused.
inline constexpr uint16_t kInvalidIfdTag = 255;
inline constexpr uint16_t kInvalidIfdType = 255;

struct TiffRational {
    uint32_t numerator = 0;
    uint32_t denominator = 0;
};

// The four numbers of an entry's 12 bytes.
struct IfdEntryHeader {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    uint32_t valueField = 0;
};

// Byte readers; each takes a pointer to the first byte of the number.
uint8_t ReadByteLE(const uint8_t* p);
uint8_t ReadByteBE(const uint8_t* p);
uint16_t ReadShortLE(const uint8_t* p);
uint16_t ReadShortBE(const uint8_t* p);
uint32_t ReadLongLE(const uint8_t* p);
uint32_t ReadLongBE(const uint8_t* p);
TiffRational ReadRationalLE(const uint8_t* p);
TiffRational ReadRationalBE(const uint8_t* p);
IfdEntryHeader ReadEntryHeaderLE(const uint8_t* p);
IfdEntryHeader ReadEntryHeaderBE(const uint8_t* p);

// The same, choosing the order by the flag (true: little-endian "II", false: big-endian "MM").
uint16_t ReadShort(const uint8_t* p, bool littleEndian);
uint32_t ReadLong(const uint8_t* p, bool littleEndian);
TiffRational ReadRational(const uint8_t* p, bool littleEndian);
IfdEntryHeader ReadEntryHeader(const uint8_t* p, bool littleEndian);

// "Motorola" for 0, "Intel" for 1, nullptr for anything else.
const char* ByteOrderName(int littleEndian);

// The value storage of an entry, chosen by its type; none for FLOAT, DOUBLE and an invalid type.
using IfdValues = std::variant<std::monostate, std::vector<uint8_t>, std::string, std::vector<uint16_t>,
                               std::vector<uint32_t>, std::vector<TiffRational>>;

class IfdEntry {
  public:
    uint16_t tag() const { return tag_; }
    uint16_t type() const { return type_; }
    uint32_t count() const { return count_; }
    uint32_t valueField() const { return valueField_; }

    void setTag(uint16_t tag) { tag_ = tag; }
    void setCount(uint32_t count) { count_ = count; }
    void setValueField(uint32_t valueField) { valueField_ = valueField; }
    // Accepts 1 to 12 and 255 and gives the entry empty storage for the new type; refuses (false)
    // any other number and then changes nothing.
    bool setType(uint16_t type);

    // Typed views of the values; each is meaningful only for the storage that the type selects
    // and empty otherwise.
    const std::vector<uint8_t>& bytes() const;
    const std::string& string() const;
    const std::vector<uint16_t>& shorts() const;
    const std::vector<uint32_t>& longs() const;
    const std::vector<TiffRational>& rationals() const;

    std::vector<uint8_t>* mutableBytes() { return std::get_if<std::vector<uint8_t>>(&values_); }
    std::string* mutableString() { return std::get_if<std::string>(&values_); }
    std::vector<uint16_t>* mutableShorts() { return std::get_if<std::vector<uint16_t>>(&values_); }
    std::vector<uint32_t>* mutableLongs() { return std::get_if<std::vector<uint32_t>>(&values_); }
    std::vector<TiffRational>* mutableRationals() { return std::get_if<std::vector<TiffRational>>(&values_); }

  private:
    uint16_t tag_ = kInvalidIfdTag;
    uint16_t type_ = kInvalidIfdType;
    uint32_t valueField_ = 0;
    uint32_t count_ = 0;
    IfdValues values_;
};

// Reads the entry whose 12 bytes start at block offset entryOffset. Stored value offsets count from
// tiffBase; length is the block's length.
IfdEntry ReadIfdEntry(const uint8_t* block, uint32_t entryOffset, bool littleEndian, uint32_t tiffBase,
                      uint32_t length);
