/*
 * Splits JPEG bytes into an ordered list of marker sections plus one block of scan data, and joins
 * them back into a JPEG byte stream. Parsing moves a position through the bytes, appends a section
 * for each marker it accepts and stops at the first problem, keeping what it has read so far.
 * Serialising runs the same output routine twice, first to count the bytes and then to copy them
 * into a buffer of exactly that size. Writing a file starts from that buffer, and reading one
 * parses the mapped file. EXIF and log objects passed in by a caller gain a reference before they
 * are stored.
 */
#include "jpeg/JpegData.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "base/ByteOrder.h"
#include "base/CHandle.h"
#include "base/MappedFile.h"
#include "io/PendingFile.h"

namespace {

constexpr char kLogDomain[] = "jpeg-data";
// With eight 0xFF bytes in a row the eighth is taken as the marker byte; 0xFF lies above
// JpegMarkerLast, so parsing stops there.
constexpr std::size_t kMaxFillBytes = 7;
// A segment's 16-bit length counts its own two bytes.
constexpr std::size_t kMaxPayloadSize = 0xFFFF - 2;

using BufferPtr = MallocPtr<unsigned char>;

void LogNoMemory(const JpegData& data, std::size_t byteCount) {
    exif_log(data.log.get(), EXIF_LOG_CODE_NO_MEMORY, kLogDomain, "Could not allocate %lu byte(s).",
             static_cast<unsigned long>(byteCount));
}

// The attribute lets the compiler check the arguments, which start at parameter 3, against the
// format in parameter 2.
__attribute__((format(printf, 2, 3))) void LogCorrupt(const JpegData& data, const char* format, ...) {
    va_list args;
    va_start(args, format);
    exif_logv(data.log.get(), EXIF_LOG_CODE_CORRUPT_DATA, kLogDomain, format, args);
    va_end(args);
}

bool HasNoLength(int marker) { return marker == JpegMarkerSOI || marker == JpegMarkerEOI; }

// Turns a failed allocation into false, so no exception reaches the callers; the list then keeps
// its former sections.
bool AppendSection(JpegData& data) {
    try {
        data.sections.emplace_back();
        return true;
    } catch (const std::bad_alloc&) {
        LogNoMemory(data, sizeof(JpegSection) * (data.sections.size() + 1));
        return false;
    }
}

bool CopyBytes(std::vector<unsigned char>& target, const unsigned char* begin, const unsigned char* end) {
    try {
        target.assign(begin, end);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Counts the 0xFF bytes that lead up to a marker byte. For FF FF E0 the result is 2, which is the
// offset of E0; the limit on available keeps the scan inside the bytes.
std::size_t FillByteCount(const unsigned char* bytes, std::size_t available) {
    std::size_t count = 0;
    while (count < kMaxFillBytes && count < available && bytes[count] == 0xFF) ++count;
    return count;
}

// An APP1 section is read from the 0xFF before its marker byte, so that byte must lie inside the bytes.
bool IsSectionMarker(int marker, std::size_t position) {
    if (marker < JpegMarkerFirst || marker > JpegMarkerLast) return false;
    return marker != JpegMarkerAPP1 || position > 0;
}

// The scan runs to the end of the bytes, less a final end-of-image marker.
std::size_t ScanEnd(const unsigned char* bytes, std::size_t size, std::size_t scanStart) {
    // The size test keeps the end from falling before scanStart. With 1000 bytes and 0xFF at
    // offset 998 the scan ends at 998, and the parse loop then reads the last two bytes as a
    // section of their own.
    const bool endsWithMarker = size - scanStart >= 2 && bytes[size - 2] == 0xFF;
    return endsWithMarker ? size - 2 : size;
}

// Reads the section whose marker byte is at m into the container's last section; the position after it,
// or 0 when its length does not fit in the bytes or memory runs out.
std::size_t ParseSegment(JpegData& data, const unsigned char* bytes, std::size_t size, std::size_t m) {
    JpegSection& section = data.sections.back();
    // The marker byte and its two length bytes must be there before the length is read.
    if (size - m < 3) return 0;
    // The length counts from its own first byte at m + 1. With m = 3 and length 16 the payload is
    // the 14 bytes from offset 6 up to, but not including, offset 20.
    const std::size_t length = LoadUInt(bytes + m + 1, 2, ByteOrder::Big);
    const std::size_t payloadEnd = m + 1 + length;
    if (length < 2 || payloadEnd > size) return 0;
    if (section.marker == JpegMarkerAPP1) {
        // The range begins at the 0xFF before the marker, so it is two bytes longer than the
        // length field says.
        section.exif.reset(exif_data_new_from_data(bytes + m - 1, static_cast<unsigned int>(length + 2)));
        return payloadEnd;
    }
    if (!CopyBytes(section.content, bytes + m + 3, bytes + payloadEnd)) return 0;
    if (section.marker != JpegMarkerSOS) return payloadEnd;
    // No length field covers the entropy-coded data, so its end is worked out from the end of all
    // the bytes.
    const std::size_t scanEnd = ScanEnd(bytes, size, payloadEnd);
    if (!CopyBytes(data.scanData, bytes + payloadEnd, bytes + scanEnd)) return 0;
    return scanEnd;
}

// Counts the bytes it is given when it has no target, else copies them to the target.
class ByteSink {
  public:
    explicit ByteSink(unsigned char* target = nullptr) : target_(target) {}
    void Put(const unsigned char* bytes, std::size_t count) {
        // An empty vector may give a null data pointer, which memcpy must not receive even for
        // zero bytes.
        if (target_ != nullptr && count > 0) std::memcpy(target_ + size_, bytes, count);
        size_ += count;
    }
    void PutByte(unsigned char byte) { Put(&byte, 1); }
    // Stores the payload size plus the field's own two bytes, high byte first: a payload of 14
    // gives 00 10. The payload must not exceed kMaxPayloadSize, or the sum would not fit in 16
    // bits.
    void PutLength(std::size_t payloadSize) {
        unsigned char length[2];
        StoreUInt(length, payloadSize + 2, sizeof length, ByteOrder::Big);
        Put(length, sizeof length);
    }
    std::size_t Size() const { return size_; }

  private:
    unsigned char* target_;
    std::size_t size_ = 0;
};

struct ExifBlock {
    BufferPtr bytes;
    unsigned int size = 0;
};

// The serialised EXIF data of every APP1 section, empty for the other sections.
std::vector<ExifBlock> SaveExifBlocks(const JpegData& data) {
    // Blocks share their index with data.sections, which PutSections relies on to pair them.
    std::vector<ExifBlock> blocks(data.sections.size());
    for (std::size_t i = 0; i < data.sections.size(); ++i) {
        if (data.sections[i].marker != JpegMarkerAPP1) continue;
        unsigned char* bytes = nullptr;
        exif_data_save_data(data.sections[i].exif.get(), &bytes, &blocks[i].size);
        blocks[i].bytes.reset(bytes);
    }
    return blocks;
}

// False when a payload is too long for its segment's length field.
bool PutSections(const JpegData& data, const std::vector<ExifBlock>& exifBlocks, ByteSink& sink) {
    for (std::size_t i = 0; i < data.sections.size(); ++i) {
        const JpegSection& section = data.sections[i];
        sink.PutByte(0xFF);
        sink.PutByte(static_cast<unsigned char>(section.marker));
        if (HasNoLength(section.marker)) continue;
        const bool isExif = section.marker == JpegMarkerAPP1;
        const unsigned char* payload = isExif ? exifBlocks[i].bytes.get() : section.content.data();
        const std::size_t payloadSize = isExif ? exifBlocks[i].size : section.content.size();
        if (isExif && payload == nullptr) continue;
        // Checked before the length is put, because a larger size cannot be expressed in the
        // field; the counting pass therefore fails before a buffer exists.
        if (payloadSize > kMaxPayloadSize) {
            LogCorrupt(data, "Section %i holds %lu byte(s), too many for one segment.", static_cast<int>(i),
                       static_cast<unsigned long>(payloadSize));
            return false;
        }
        sink.PutLength(payloadSize);
        sink.Put(payload, payloadSize);
        // The scan data follows its header directly and has no length of its own.
        if (section.marker == JpegMarkerSOS) sink.Put(data.scanData.data(), data.scanData.size());
    }
    return true;
}

// The EXIF blocks are saved once and used by both passes, so the counted size and the written size
// agree. The size argument is set only on success.
BufferPtr SerializeSections(const JpegData& data, std::size_t& size) {
    const std::vector<ExifBlock> exifBlocks = SaveExifBlocks(data);
    ByteSink counter;
    // The limit makes the later narrowing to 32 bits in JpegDataSerialize lossless.
    if (!PutSections(data, exifBlocks, counter) || counter.Size() > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    // The memory comes from malloc because the caller of JpegDataSerialize releases it with
    // free().
    BufferPtr buffer(static_cast<unsigned char*>(std::malloc(counter.Size())));
    if (buffer == nullptr) return nullptr;
    ByteSink writer(buffer.get());
    // The result needs no check: the counting pass has already accepted the same sections and
    // blocks.
    PutSections(data, exifBlocks, writer);
    size = writer.Size();
    return buffer;
}

// Goes by the marker alone, so the section found may hold a null exif. The pointer is valid only
// until the section list changes.
JpegSection* FirstExifSection(JpegData& data) {
    for (JpegSection& section : data.sections) {
        if (section.marker == JpegMarkerAPP1) return &section;
    }
    return nullptr;
}

void PrintSection(const JpegSection& section, int index) {
    const char* name = JpegMarkerName(section.marker);
    const char* description = JpegMarkerDescription(section.marker);
    std::printf("Section %i (marker 0x%x - %s):\n", index, static_cast<unsigned int>(section.marker),
                name != nullptr ? name : "unknown");
    std::printf("  Description: %s\n", description != nullptr ? description : "Unknown marker");
    if (HasNoLength(section.marker)) return;
    if (section.marker == JpegMarkerAPP1) {
        exif_data_dump(section.exif.get());
        return;
    }
    std::printf("  Size: %i\n", static_cast<int>(section.content.size()));
    std::printf("  Unknown content.\n");
}

}  // namespace

JpegData* JpegDataCreate() { return new (std::nothrow) JpegData; }

JpegData* JpegDataFromBytes(const unsigned char* bytes, std::uint32_t size) {
    JpegData* data = JpegDataCreate();
    // A null container passes through harmlessly, and a parse that stops early still returns the
    // container with the sections read until then.
    JpegDataParse(data, bytes, size);
    return data;
}

JpegData* JpegDataFromFile(const char* path) {
    JpegData* data = JpegDataCreate();
    JpegDataReadFile(data, path);
    return data;
}

void JpegDataParse(JpegData* data, const unsigned char* bytes, std::uint32_t size) {
    if (data == nullptr || bytes == nullptr) return;
    std::size_t position = 0;
    while (position < size) {
        // For data starting FF D8 FF E0 00 10, m is first 1 and the position moves to 2; then m is
        // 3 and the position moves to 3 + 1 + 16 = 20.
        const std::size_t m = position + FillByteCount(bytes + position, size - position);
        if (m >= size) return;
        const int marker = bytes[m];
        if (!IsSectionMarker(marker, m)) {
            LogCorrupt(*data, "Data does not follow JPEG specification.");
            return;
        }
        // The section is appended first because ParseSegment fills the last one in the list. If
        // that fails, the section stays there with its marker set.
        if (!AppendSection(*data)) return;
        data->sections.back().marker = marker;
        position = HasNoLength(marker) ? m + 1 : ParseSegment(*data, bytes, size, m);
        // Zero can only mean failure, since a section that was read ends at least one byte past m.
        if (position == 0) return;
    }
}

void JpegDataReadFile(JpegData* data, const char* path) {
    if (data == nullptr || path == nullptr) return;
    const MappedFile file(path);
    if (file.State() == MappedFile::Status::CannotOpen) {
        LogCorrupt(*data, "Path '%s' invalid.", path);
        return;
    }
    const std::span<const unsigned char> bytes = file.Bytes();
    // The size is tested here because JpegDataParse takes a 32-bit count, and the cast below would
    // otherwise cut it.
    if (!file.IsMapped() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        LogCorrupt(*data, "Could not read '%s'.", path);
        return;
    }
    JpegDataParse(data, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void JpegDataSerialize(JpegData* data, unsigned char** buffer, std::uint32_t* size) {
    if (data == nullptr || buffer == nullptr || size == nullptr) return;
    *buffer = nullptr;
    *size = 0;
    if (data->sections.empty()) return;
    // The vector of EXIF blocks may throw; the outputs then keep the null and zero set above.
    try {
        std::size_t serializedSize = 0;
        BufferPtr serialized = SerializeSections(*data, serializedSize);
        if (serialized == nullptr) return;
        *size = static_cast<std::uint32_t>(serializedSize);
        *buffer = serialized.release();
    } catch (const std::bad_alloc&) {
    }
}

int JpegDataWriteFile(JpegData* data, const char* path) {
    if (data == nullptr || path == nullptr) return 0;
    unsigned char* bytes = nullptr;
    std::uint32_t size = 0;
    JpegDataSerialize(data, &bytes, &size);
    // Takes over the malloc buffer at once, so each return below frees it.
    const BufferPtr serialized(bytes);
    if (serialized == nullptr) return 0;
    // Opened only after serialising has succeeded, so a container that cannot be serialised never
    // gets as far as the output file.
    PendingFile file(path);
    if (!file.Open()) return 0;
    if (std::fwrite(serialized.get(), 1, size, file.Stream()) != size) return 0;
    return file.Commit() ? 1 : 0;
}

void JpegDataRetain(JpegData* data) {
    if (data != nullptr) ++data->referenceCount;
}

void JpegDataRelease(JpegData* data) {
    if (data == nullptr) return;
    // Comparing with <= also covers a count of 0, which the unsigned decrement would wrap to its
    // largest value.
    if (data->referenceCount <= 1) {
        JpegDataDestroy(data);
        return;
    }
    --data->referenceCount;
}

void JpegDataDestroy(JpegData* data) { delete data; }

void JpegDataPrint(JpegData* data) {
    if (data == nullptr) return;
    std::printf("Dumping JPEG data (%i bytes of data)...\n", static_cast<int>(data->scanData.size()));
    for (std::size_t i = 0; i < data->sections.size(); ++i)
        PrintSection(data->sections[i], static_cast<int>(i));
}

ExifData* JpegDataGetExif(JpegData* data) {
    if (data == nullptr) return nullptr;
    JpegSection* section = FirstExifSection(*data);
    if (section == nullptr || section->exif == nullptr) return nullptr;
    // The container keeps its own reference, so the caller must drop this one with
    // exif_data_unref.
    exif_data_ref(section->exif.get());
    return section->exif.get();
}

void JpegDataSetExif(JpegData* data, ExifData* exif) {
    if (data == nullptr || exif == nullptr) return;
    if (JpegSection* section = FirstExifSection(*data)) {
        // The reference is taken before reset drops the old one; otherwise storing the object
        // already held could free it.
        exif_data_ref(exif);
        section->exif.reset(exif);
        return;
    }
    if (data->sections.empty()) {
        // With no first section to follow, the EXIF data has no place; only the empty section is added.
        JpegDataAddSection(data);
        return;
    }
    try {
        JpegSection section;
        section.marker = JpegMarkerAPP1;
        exif_data_ref(exif);
        section.exif.reset(exif);
        // Sections SOI, APP0 become SOI, APP1, APP0. If the insertion throws, the section's handle
        // still gives back the reference taken above.
        data->sections.insert(data->sections.begin() + 1, std::move(section));
    } catch (const std::bad_alloc&) {
        LogNoMemory(*data, sizeof(JpegSection) * (data->sections.size() + 1));
    }
}

void JpegDataSetLog(JpegData* data, ExifLog* log) {
    if (data == nullptr || log == nullptr) return;
    // Taken before the reset for the same reason as in JpegDataSetExif. A null log is ignored
    // above, so it does not remove the current one.
    exif_log_ref(log);
    data->log.reset(log);
}

void JpegDataAddSection(JpegData* data) {
    if (data != nullptr) AppendSection(*data);
}
