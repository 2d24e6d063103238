#include "base/RunFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// Removes everything inside the open folder; symbolic links are removed, never followed.
void EmptyFolder(int folder) {
    for (const std::string& name : EntryNames(folder)) {
        if (unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR) continue;
        const FileDescriptor inner = OpenFolderIn(folder, name.c_str());
        if (!inner.IsOpen()) continue;
        EmptyFolder(inner.Get());
        unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
}

constexpr char kLockName[] = ".lock";
// A sweeping window can remove a folder between its making and its locking; a few tries are plenty.
constexpr int kMakeAttempts = 5;

// The lock file of an open run folder, opened (made if need be), and whether its lock was taken, without
// waiting. Held means another window has it; a file system without locks gives neither.
struct FolderLock {
    FileDescriptor file;
    bool taken = false;
    bool held = false;
};

FolderLock TakeLock(int folder) {
    FolderLock lock{
        FileDescriptor(openat(folder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600))};
    if (!lock.file.IsOpen()) return lock;
    lock.taken = flock(lock.file.Get(), LOCK_EX | LOCK_NB) == 0;
    lock.held = !lock.taken && errno == EWOULDBLOCK;
    return lock;
}

// Whether name in cache still names the open folder.
bool StillNamed(int cache, const char* name, int folder) {
    struct stat named, opened;
    return fstatat(cache, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(folder, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Whether the open lock file is still in a folder, not removed with it by a sweeping window.
bool StillLinked(int lock) {
    struct stat status;
    return fstat(lock, &status) == 0 && status.st_nlink > 0;
}

// Removes the folders of prefix directly inside the open parent folder whose lock can be taken: their owner
// is gone. A folder that is held, not this user's, or whose lock cannot be had at all is left alone.
void RemoveStaleRunFolders(int cache, std::string_view prefix) {
    for (const std::string& name : EntryNames(cache)) {
        if (!IsRunFolderName(name, prefix)) continue;
        const FileDescriptor folder = OpenFolderIn(cache, name.c_str());
        struct stat status;
        if (!folder.IsOpen() || fstat(folder.Get(), &status) != 0 || status.st_uid != geteuid()) continue;
        if (!TakeLock(folder.Get()).taken) continue;
        EmptyFolder(folder.Get());
        unlinkat(cache, name.c_str(), AT_REMOVEDIR);
    }
}

}  // namespace

RunFolder::RunFolder(const std::string& parent, std::string_view prefix) {
    const FileDescriptor cache(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!cache.IsOpen()) return;
    RemoveStaleRunFolders(cache.Get(), prefix);
    for (int attempt = 0; attempt < kMakeAttempts && path_.empty(); ++attempt)
        MakeLocked(cache.Get(), parent, prefix);
}

bool RunFolder::MakeLocked(int cache, const std::string& parentPath, std::string_view prefix) {
    std::string pattern = parentPath + "/" + std::string(prefix) + kUniquePart;
    if (mkdtemp(pattern.data()) == nullptr) return false;
    const std::string name = pattern.substr(parentPath.size() + 1);
    FileDescriptor folder = OpenFolderIn(cache, name.c_str());
    if (!folder.IsOpen()) return false;
    FolderLock lock = TakeLock(folder.Get());
    const bool named = StillNamed(cache, name.c_str(), folder.Get());
    // Without locks the folder is used as it is: no other window can take it for stale either.
    if (lock.held || (lock.taken && !StillLinked(lock.file.Get())) || !named) {
        // Taken by a sweeping window: whatever is left of it goes, and another one is made.
        if (named) {
            EmptyFolder(folder.Get());
            unlinkat(cache, name.c_str(), AT_REMOVEDIR);
        }
        return false;
    }
    folder_ = std::move(folder);
    lock_ = std::move(lock.file);
    path_ = std::move(pattern);
    return true;
}

RunFolder::~RunFolder() {
    if (path_.empty()) return;
    EmptyFolder(folder_.Get());
    rmdir(path_.c_str());
}
