// The bytes of a regular file, mapped read-only rather than copied, so that a large file costs only the pages
// that are read. Only regular files are opened: the open does not block (a FIFO would wait for a writer) and
// anything else is refused before it is mapped. The file must not be cut short while it is mapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class MappedFile {
  public:
    enum class Status { Mapped, CannotOpen, NotRegular, CannotMap };

    explicit MappedFile(const char* path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    Status State() const { return status_; }
    bool IsMapped() const { return status_ == Status::Mapped; }
    // The system's reason (an errno value) when the file could not be opened, examined or mapped; 0 when it
    // is mapped, and when it is not a regular file (the system then gives no reason).
    int Error() const { return error_; }
    // Every byte of the file; empty for an empty file or when it is not mapped.
    std::span<const uint8_t> Bytes() const { return {static_cast<const uint8_t*>(address_), size_}; }

  private:
    Status status_ = Status::CannotOpen;
    int error_ = 0;
    void* address_ = nullptr;
    size_t size_ = 0;
};

// A copy of every byte of the regular file at path; empty when it cannot be opened, is not a regular file,
// is empty or cannot be mapped or allocated.
std::vector<uint8_t> ReadRegularFile(const char* path);
