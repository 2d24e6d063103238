#include "base/RunFolder.h"

#include "base/FileLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr char kUniquePart[] = "XXXXXX";
constexpr size_t kUniquePartLength = sizeof kUniquePart - 1;
constexpr char kLockName[] = ".lock";
// A sweeping owner can remove a folder between its making and its locking; a few tries are plenty.
constexpr int kMakeAttempts = 5;

// The prefix and the six letters or digits that mkdtemp puts in place of "XXXXXX".
bool IsRunFolderName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kUniquePartLength || !name.starts_with(prefix)) return false;
    return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// A folder inside parent, never through a symbolic link.
FileDescriptor OpenFolderIn(int parent, const char* name) {
    return FileDescriptor(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The names of the entries of the open folder ("." and ".." left out).
std::vector<std::string> EntryNames(int folder) {
    std::vector<std::string> names;
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(listing), closedir);
    if (!dir) {
        close(listing);
        return names;
    }
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

void EmptyFolder(int folder);

// Removes the entry name of the open folder, a folder with everything in it; symbolic links are removed,
// never followed.
void RemoveEntry(int folder, const std::string& name) {
    if (unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR) return;
    const FileDescriptor inner = OpenFolderIn(folder, name.c_str());
    if (!inner.IsOpen()) return;
    EmptyFolder(inner.Get());
    unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

void EmptyFolder(int folder) {
    for (const std::string& name : EntryNames(folder)) RemoveEntry(folder, name);
}

// Removes the open run folder, name in parent, whose lock the caller holds and keeps until the end:
// everything in it but the lock file, then the lock file, then the folder. An owner that locks the folder
// meanwhile finds the lock held while the lock file is there; after that it makes a new lock file, which
// keeps the folder from being removed (it is no longer empty), and keeps the folder.
void RemoveLockedFolder(int parent, const char* name, int folder) {
    for (const std::string& entry : EntryNames(folder))
        if (entry != kLockName) RemoveEntry(folder, entry);
    unlinkat(folder, kLockName, 0);
    unlinkat(parent, name, AT_REMOVEDIR);
}

// The lock file of an open run folder, opened (made if need be), and how its lock went.
struct FolderLock {
    FileDescriptor file;
    LockOutcome outcome;
};

FolderLock LockFolder(int folder) {
    FileDescriptor file(openat(folder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    const LockOutcome outcome = TryLock(file.Get(), LockKind::Exclusive);
    return {std::move(file), outcome};
}

// Whether name in parent still names the open folder.
bool StillNamed(int parent, const char* name, int folder) {
    struct stat named, opened;
    return fstatat(parent, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(folder, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Whether the open lock file is still in a folder, not removed by a sweeping owner.
bool StillLinked(int lock) {
    struct stat status;
    return fstat(lock, &status) == 0 && status.st_nlink > 0;
}

// Removes the folders of prefix directly inside the open parent folder whose lock can be taken: their owner
// is gone. A folder that is held, not this user's, or whose lock cannot be had at all is left alone.
void RemoveStaleRunFolders(int parent, std::string_view prefix) {
    for (const std::string& name : EntryNames(parent)) {
        if (!IsRunFolderName(name, prefix)) continue;
        const FileDescriptor folder = OpenFolderIn(parent, name.c_str());
        struct stat status;
        if (!folder.IsOpen() || fstat(folder.Get(), &status) != 0 || status.st_uid != geteuid()) continue;
        const FolderLock lock = LockFolder(folder.Get());
        if (lock.outcome == LockOutcome::Taken) RemoveLockedFolder(parent, name.c_str(), folder.Get());
    }
}

}  // namespace

RunFolder::RunFolder(const std::string& parent, std::string_view prefix) {
    const FileDescriptor folder(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen()) {
        RemoveStaleRunFolders(folder.Get(), prefix);
        for (int attempt = 0; attempt < kMakeAttempts && path_.empty(); ++attempt)
            MakeLocked(folder.Get(), parent, prefix);
    }
    if (path_.empty()) error_ = errno;
}

bool RunFolder::MakeLocked(int parent, const std::string& parentPath, std::string_view prefix) {
    std::string pattern = parentPath + "/" + std::string(prefix) + kUniquePart;
    if (mkdtemp(pattern.data()) == nullptr) return false;
    const std::string name = pattern.substr(parentPath.size() + 1);
    FileDescriptor folder = OpenFolderIn(parent, name.c_str());
    if (!folder.IsOpen()) return false;
    FolderLock lock = LockFolder(folder.Get());
    // Taken by a sweeping owner, which removes it: its lock is held, or the lock file was unlinked, or the
    // folder is gone (looked at once the lock is settled, which a removed folder can no longer give). Without
    // locks at all the folder is used as it is: no other owner can take it for stale either.
    if (lock.outcome == LockOutcome::Held ||
        (lock.outcome == LockOutcome::Taken && !StillLinked(lock.file.Get())) ||
        !StillNamed(parent, name.c_str(), folder.Get()))
        return false;
    folder_ = std::move(folder);
    lock_ = std::move(lock.file);
    path_ = std::move(pattern);
    return true;
}

RunFolder::~RunFolder() {
    if (!path_.empty()) RemoveLockedFolder(AT_FDCWD, path_.c_str(), folder_.Get());
}
