// Whole-file functions of the Qimo library: size, open with size, read all, write and append.
// Paths are byte strings handed to fopen unchanged. The size and read functions throw Qimo::Exception
// with the path as its subject; the write and append functions never throw and answer false instead.
#pragma once

#include <cstdint>
#include <string>

#include "base/CHandle.h"

namespace Qimo {

// A place owned by the caller that holds an open file or nothing; the file is closed with the slot.
using FileSlot = FileHandle;

// The size in bytes of the file at path.
std::int64_t GetFileSize(const std::string& path);

// Opens path ("r" or "rb"), closes the file the slot held, stores the new file (or nothing when the open
// fails) and leaves it positioned at its end. Returns the size; on a size failure the file stays in the slot.
std::int64_t OpenTextFile(const std::string& path, FileSlot& slot);
std::int64_t OpenBytesFile(const std::string& path, FileSlot& slot);

// Every byte of the regular file, NUL bytes included; anything but a regular file has no size here.
std::string ReadWholeFile(const std::string& path);

// The text variants write up to the first NUL; the bytes variants write every byte.
// True only when the file was opened, every byte written and the file closed without error.
bool WriteTextFile(const std::string& path, const std::string& text);
bool WriteBytesFile(const std::string& path, const std::string& bytes);
bool AppendTextFile(const std::string& path, const std::string& text);
bool AppendBytesFile(const std::string& path, const std::string& bytes);

}  // namespace Qimo
