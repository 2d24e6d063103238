#include "qimo/WholeFile.h"

#include <sys/stat.h>
#include <sys/types.h>

#include "base/MappedFile.h"
#include "qimo/Exception.h"

namespace Qimo {
namespace {

bool IsDirectory(FILE* file) {
    struct stat status;
    return fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
}

// Seeks to the end and answers the position there; the file is left at its end. A directory opens
// like a file on Linux but its end position is no size.
std::int64_t SizeOfOpenFile(FILE* file, const std::string& path) {
    if (IsDirectory(file) || fseeko(file, 0, SEEK_END) != 0) throw Exception(path, kCanNotGetFileSize);
    const off_t size = ftello(file);
    if (size < 0) throw Exception(path, kCanNotGetFileSize);
    return size;
}

std::int64_t OpenIntoSlot(const std::string& path, const char* mode, FileSlot& slot) {
    FILE* opened = std::fopen(path.c_str(), mode);
    slot.reset(opened);
    if (!opened) throw Exception(path, kCanNotOpenFile);
    return SizeOfOpenFile(opened, path);
}

// Opens path with mode, lets write put the data and closes the file: true only when all three succeed.
template <typename Write>
bool WriteFile(const std::string& path, const char* mode, Write write) {
    FileSlot file(std::fopen(path.c_str(), mode));
    if (!file) return false;
    const bool written = write(file.get());
    return std::fclose(file.release()) == 0 && written;
}

// Formatted with "%s", so the text is written up to its first NUL.
bool WriteFormatted(const std::string& path, const char* mode, const std::string& text) {
    return WriteFile(path, mode, [&](FILE* file) { return std::fprintf(file, "%s", text.c_str()) >= 0; });
}

bool WriteAllBytes(const std::string& path, const char* mode, const std::string& bytes) {
    return WriteFile(path, mode, [&](FILE* file) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
}

}  // namespace

std::int64_t GetFileSize(const std::string& path) {
    FileSlot file;
    return OpenIntoSlot(path, "r", file);
}

std::int64_t OpenTextFile(const std::string& path, FileSlot& slot) { return OpenIntoSlot(path, "r", slot); }

std::int64_t OpenBytesFile(const std::string& path, FileSlot& slot) { return OpenIntoSlot(path, "rb", slot); }

std::string ReadWholeFile(const std::string& path) {
    const MappedFile file(path.c_str());
    switch (file.State()) {
        case MappedFile::Status::Mapped:
            return std::string(file.Bytes().begin(), file.Bytes().end());
        case MappedFile::Status::CannotOpen:
            throw Exception(path, kCanNotOpenFile);
        case MappedFile::Status::NotRegular:
            throw Exception(path, kCanNotGetFileSize);
        case MappedFile::Status::CannotMap:
            break;
    }
    throw Exception(path, kCanNotReadFile);
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    return WriteFormatted(path, "w", text);
}

bool WriteBytesFile(const std::string& path, const std::string& bytes) {
    return WriteAllBytes(path, "wb", bytes);
}

bool AppendTextFile(const std::string& path, const std::string& text) {
    return WriteFormatted(path, "a", text);
}

bool AppendBytesFile(const std::string& path, const std::string& bytes) {
    return WriteAllBytes(path, "ab", bytes);
}

}  // namespace Qimo
