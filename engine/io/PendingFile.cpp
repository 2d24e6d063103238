#include "io/PendingFile.h"

#include "io/TemporaryFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <utility>

namespace {

constexpr int kNameAttempts = 100;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A short hidden name, whatever the length of the final name, so that names near the file system's limit
// can still be written.
std::string RandomSibling(const std::string& folder) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = folder + "/.ormilo-";
    for (uint64_t bits = random(), i = 0; i < 16; ++i, bits >>= 4) name += kDigits[bits & 15];
    return name;
}

// The file systems that cannot make unnamed files refuse O_TMPFILE with one of these.
bool RefusesUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// A file system refusing renameat2's flag or hard links.
bool Unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// Keeps errno across clean-up steps whose own failures do not matter.
class ErrnoKeeper {
  public:
    ErrnoKeeper() : saved_(errno) {}
    ~ErrnoKeeper() { errno = saved_; }

  private:
    int saved_;
};

}  // namespace

PendingFile::PendingFile(std::string finalPath) : PendingFile(FolderOf(finalPath), finalPath) {}

PendingFile::PendingFile(std::string folder, std::string finalPath)
    : finalPath_(std::move(finalPath)), folder_(std::move(folder)) {}

PendingFile PendingFile::InFolder(std::string folder) { return PendingFile(std::move(folder), {}); }

PendingFile::~PendingFile() { Discard(); }

bool PendingFile::Open() {
    fd_ = open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0 || !RefusesUnnamedFiles(errno)) return fd_ >= 0;
    const auto lock = TemporaryFiles::NamingLock();
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
        std::string name = RandomSibling(folder_);
        fd_ = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            TemporaryFiles::Register(name);
            temporaryPath_ = std::move(name);
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return fd_ >= 0;
}

FILE* PendingFile::Stream() {
    if (stream_ != nullptr || fd_ < 0) return stream_;
    const int copy = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return nullptr;
    stream_ = fdopen(copy, "wb");
    if (stream_ == nullptr) close(copy);
    return stream_;
}

bool PendingFile::WriteAt(const void* bytes, size_t size, off_t offset) {
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0 && error_ == 0) {
        const ssize_t written = pwrite(fd_, next, size, offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return Fail(written < 0 ? errno : ENOSPC);
        next += written;
        offset += written;
        size -= static_cast<size_t>(written);
    }
    return error_ == 0;
}

off_t PendingFile::Size() const {
    struct stat status {};
    return fd_ >= 0 && fstat(fd_, &status) == 0 ? status.st_size : -1;
}

bool PendingFile::Fail(int error) {
    if (error_ == 0) error_ = error;
    errno = error_;
    return false;
}

// Writes out the stream's buffer; the file is complete when no write failed.
bool PendingFile::Finish() {
    if (fd_ < 0) return Fail(EBADF);
    if (stream_ != nullptr) {
        const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
        const int flushError = errno;
        const bool closed = std::fclose(stream_) == 0;
        stream_ = nullptr;
        if (!flushed) return Fail(flushError);
        if (!closed) return Fail(errno);
    }
    return error_ == 0 || Fail(error_);
}

bool PendingFile::Commit() {
    if (!Finish()) {
        Discard();
        return false;
    }
    const bool named = [&] {
        const auto lock = TemporaryFiles::NamingLock();
        return NameOver(finalPath_);
    }();
    if (!named || !Close()) {
        if (named) unlink(finalPath_.c_str());
        Discard();
        return false;
    }
    return true;
}

PendingFile::Naming PendingFile::CommitNew(const std::string& path) {
    if (!Finish()) return Naming::Failed;
    const Naming naming = [&] {
        const auto lock = TemporaryFiles::NamingLock();
        return NameNew(path);
    }();
    if (naming != Naming::Named) return naming;
    if (Close()) return Naming::Named;
    ErrnoKeeper keeper;
    unlink(path.c_str());
    return Naming::Failed;
}

// Under the naming lock: the unnamed file gets a hidden name, which is then moved over the path.
bool PendingFile::NameOver(const std::string& path) {
    if (!temporaryPath_.empty()) {
        if (rename(temporaryPath_.c_str(), path.c_str()) != 0) return false;
        TemporaryFiles::Unregister(temporaryPath_);
        temporaryPath_.clear();
        return true;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string sibling = RandomSibling(folder_);
        if (!LinkUnnamed(sibling)) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (rename(sibling.c_str(), path.c_str()) == 0) return true;
        ErrnoKeeper keeper;
        unlink(sibling.c_str());
        return false;
    }
    errno = EEXIST;
    return false;
}

// Under the naming lock: the file gets path without replacing anything, by the first way that the file
// system allows: linking the unnamed file, an exclusive rename, a hard link, or an exclusive create.
PendingFile::Naming PendingFile::NameNew(const std::string& path) {
    const auto taken = [] { return errno == EEXIST ? Naming::Taken : Naming::Failed; };
    if (temporaryPath_.empty()) return LinkUnnamed(path) ? Naming::Named : taken();
    const char* from = temporaryPath_.c_str();
    bool named = renameat2(AT_FDCWD, from, AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    if (!named && Unsupported(errno)) {
        named = link(from, path.c_str()) == 0;
        if (named) unlink(from);
        if (!named && Unsupported(errno)) return CreateThenRename(path);
    }
    if (!named) return taken();
    TemporaryFiles::Unregister(temporaryPath_);
    temporaryPath_.clear();
    return Naming::Named;
}

// For file systems with neither: the name is taken by an exclusive create, and the complete file moved onto
// that empty file of our own.
PendingFile::Naming PendingFile::CreateThenRename(const std::string& path) {
    const int placeholder = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (placeholder < 0) return errno == EEXIST ? Naming::Taken : Naming::Failed;
    close(placeholder);
    if (rename(temporaryPath_.c_str(), path.c_str()) != 0) {
        ErrnoKeeper keeper;
        unlink(path.c_str());
        return Naming::Failed;
    }
    TemporaryFiles::Unregister(temporaryPath_);
    temporaryPath_.clear();
    return Naming::Named;
}

bool PendingFile::LinkUnnamed(const std::string& path) const {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool PendingFile::Close() {
    const int fd = std::exchange(fd_, -1);
    return close(fd) == 0 || Fail(errno);
}

void PendingFile::Discard() {
    ErrnoKeeper keeper;
    if (stream_ != nullptr) std::fclose(std::exchange(stream_, nullptr));
    if (fd_ >= 0) close(std::exchange(fd_, -1));
    if (temporaryPath_.empty()) return;
    const auto lock = TemporaryFiles::NamingLock();
    unlink(temporaryPath_.c_str());
    TemporaryFiles::Unregister(temporaryPath_);
    temporaryPath_.clear();
}
