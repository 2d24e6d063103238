#include "base/MappedFile.h"

#include "base/FileDescriptor.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

MappedFile::MappedFile(const char* path) {
    if (path == nullptr) return;
    const FileDescriptor file(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        error_ = errno;
        return;
    }
    struct stat status;
    if (fstat(file.Get(), &status) != 0) {
        error_ = errno;
        status_ = Status::NotRegular;
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        status_ = Status::NotRegular;
        return;
    }
    status_ = Status::CannotMap;
    if (status.st_size < 0) return;
    const auto size = static_cast<size_t>(status.st_size);
    if (size > 0) {
        void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.Get(), 0);
        if (address == MAP_FAILED) {
            error_ = errno;
            return;
        }
        address_ = address;
        size_ = size;
    }
    status_ = Status::Mapped;
}

MappedFile::~MappedFile() {
    if (address_ != nullptr) munmap(address_, size_);
}

std::vector<uint8_t> ReadRegularFile(const char* path) {
    const MappedFile file(path);
    try {
        const std::span<const uint8_t> bytes = file.Bytes();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        return {};
    }
}
