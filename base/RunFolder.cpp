#include "base/RunFolder.h"

#include "base/FileLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr char kUniquePart[] = "XXXXXX";
constexpr size_t kUniquePartLength = sizeof kUniquePart - 1;
constexpr char kLockName[] = ".lock";
// Put before the name of a folder taken for removal: no owner's pattern has it.
constexpr std::string_view kGonePrefix = ".gone-";
// A sweeping owner can remove a folder between its making and its locking; a few tries are plenty.
constexpr int kMakeAttempts = 5;

constexpr std::string_view kLettersAndDigits =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool IsUniquePart(std::string_view part) {
    return part.size() == kUniquePartLength && std::all_of(part.begin(), part.end(), [](char c) {
               return kLettersAndDigits.find(c) != std::string_view::npos;
           });
}

// The prefix and the six letters or digits that mkdtemp puts in place of "XXXXXX".
bool IsRunFolderName(std::string_view name, std::string_view prefix) {
    return name.starts_with(prefix) && IsUniquePart(name.substr(prefix.size()));
}

// The name of a run folder of prefix taken for removal: ".gone-", the run folder's name, "-" and six
// letters or digits of its own.
bool IsGoneFolderName(std::string_view name, std::string_view prefix) {
    const size_t runFolderEnd = kGonePrefix.size() + prefix.size() + kUniquePartLength;
    return name.size() == runFolderEnd + 1 + kUniquePartLength && name.starts_with(kGonePrefix) &&
           IsRunFolderName(name.substr(kGonePrefix.size(), runFolderEnd - kGonePrefix.size()), prefix) &&
           name[runFolderEnd] == '-' && IsUniquePart(name.substr(runFolderEnd + 1));
}

// Makes an empty folder of this user's in parent, named for the removal of the run folder name; empty when
// none could be made. A fresh name of its own: in a shared folder (TMPDIR) another user could make any name
// that is known beforehand, and a rename onto it would then fail for good.
std::string MakeGoneFolder(int parent, const std::string& name) {
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, kLettersAndDigits.size() - 1);
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string gone = std::string(kGonePrefix) + name + "-";
        for (size_t i = 0; i < kUniquePartLength; ++i) gone += kLettersAndDigits[pick(random)];
        if (mkdirat(parent, gone.c_str(), 0700) == 0) return gone;
        if (errno != EEXIST) break;
    }
    return {};
}

// A folder inside parent, never through a symbolic link.
FileDescriptor OpenFolderIn(int parent, const char* name) {
    return FileDescriptor(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// A folder inside parent that is this user's, never through a symbolic link; not open when it is another's.
FileDescriptor OpenOwnFolderIn(int parent, const char* name) {
    FileDescriptor folder = OpenFolderIn(parent, name);
    struct stat status;
    if (folder.IsOpen() && (fstat(folder.Get(), &status) != 0 || status.st_uid != geteuid())) return {};
    return folder;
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

void RemoveFolder(int parent, const char* name, int folder);

// Removes the entry name of the open folder, a folder with everything in it; symbolic links are removed,
// never followed.
void RemoveEntry(int folder, const std::string& name) {
    if (unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR) return;
    const FileDescriptor inner = OpenFolderIn(folder, name.c_str());
    if (inner.IsOpen()) RemoveFolder(folder, name.c_str(), inner.Get());
}

// Removes the open folder, name in parent, with everything in it.
void RemoveFolder(int parent, const char* name, int folder) {
    for (const std::string& entry : EntryNames(folder)) RemoveEntry(folder, entry);
    unlinkat(parent, name, AT_REMOVEDIR);
}

// Whether name in parent still names the open folder.
bool StillNamed(int parent, const char* name, int folder) {
    struct stat named, opened;
    return fstatat(parent, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(folder, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Removes the open run folder, name in parent, whose lock the caller holds in lock. Still under the lock it
// renames the folder out of the pattern (onto an empty folder made for it, which the rename replaces), so
// that an owner that locks it later finds its name gone; the lock can then go before the lock file is
// unlinked (a network file system keeps a file unlinked while open as a hidden one, and the folder could not
// be removed). A folder no longer named name is left alone; one that cannot be renamed stays for the next
// sweep.
void RemoveLockedFolder(int parent, const std::string& name, int folder, FileDescriptor lock) {
    if (!StillNamed(parent, name.c_str(), folder)) return;
    const std::string gone = MakeGoneFolder(parent, name);
    if (gone.empty()) return;
    if (renameat(parent, name.c_str(), parent, gone.c_str()) != 0) {
        unlinkat(parent, gone.c_str(), AT_REMOVEDIR);
        return;
    }
    lock = FileDescriptor();
    RemoveFolder(parent, gone.c_str(), folder);
}

// The lock file of an open run folder, opened (made if need be), how its lock went, and the errno value
// when it failed.
struct FolderLock {
    FileDescriptor file;
    LockOutcome outcome;
    int error;
};

FolderLock LockFolder(int folder) {
    FileDescriptor file(openat(folder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    const LockOutcome outcome = file.IsOpen() ? TryLock(file.Get(), LockKind::Exclusive) : LockOutcome::Failed;
    const int error = errno;
    return {std::move(file), outcome, error};
}

// Removes the folders of prefix directly inside the open parent folder that are this user's and whose lock
// can be taken: their owner is gone. First the folders taken for removal that could not be removed then
// (a file kept in them while open elsewhere): no owner uses them.
void RemoveStaleRunFolders(int parent, std::string_view prefix) {
    const std::vector<std::string> names = EntryNames(parent);
    for (const std::string& name : names) {
        if (!IsGoneFolderName(name, prefix)) continue;
        const FileDescriptor folder = OpenOwnFolderIn(parent, name.c_str());
        if (folder.IsOpen()) RemoveFolder(parent, name.c_str(), folder.Get());
    }
    for (const std::string& name : names) {
        if (!IsRunFolderName(name, prefix)) continue;
        const FileDescriptor folder = OpenOwnFolderIn(parent, name.c_str());
        if (!folder.IsOpen()) continue;
        FolderLock lock = LockFolder(folder.Get());
        if (lock.outcome == LockOutcome::Taken) RemoveLockedFolder(parent, name, folder.Get(), std::move(lock.file));
    }
}

}  // namespace

RunFolder::RunFolder(const std::string& parent, std::string_view prefix)
    : parent_(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!parent_.IsOpen()) {
        error_ = errno;
        return;
    }
    RemoveStaleRunFolders(parent_.Get(), prefix);
    Attempt attempt = Attempt::Swept;
    for (int tries = 0; tries < kMakeAttempts && attempt == Attempt::Swept; ++tries)
        attempt = MakeLocked(parent, prefix);
    if (attempt == Attempt::Swept) error_ = EAGAIN;
}

RunFolder::Attempt RunFolder::MakeLocked(const std::string& parentPath, std::string_view prefix) {
    std::string pattern = parentPath + "/" + std::string(prefix) + kUniquePart;
    if (mkdtemp(pattern.data()) == nullptr) {
        error_ = errno;
        return Attempt::Failed;
    }
    const std::string name = pattern.substr(parentPath.size() + 1);
    FileDescriptor folder = OpenFolderIn(parent_.Get(), name.c_str());
    if (!folder.IsOpen()) return errno == ENOENT ? Attempt::Swept : GiveUp(name, errno);
    FolderLock lock = LockFolder(folder.Get());
    if (lock.outcome == LockOutcome::Failed) return lock.error == ENOENT ? Attempt::Swept : GiveUp(name, lock.error);
    // A sweeping owner renames the folder while it holds its lock and lets the lock go only after: with the
    // lock taken here, the name still naming this folder shows that no sweep took it, and none can now. A
    // folder held by a sweep is its to remove. Without locks at all the folder is used as it is: no other
    // owner can take it for stale either.
    if (lock.outcome == LockOutcome::Held || !StillNamed(parent_.Get(), name.c_str(), folder.Get()))
        return Attempt::Swept;
    folder_ = std::move(folder);
    lock_ = std::move(lock.file);
    name_ = name;
    path_ = std::move(pattern);
    return Attempt::Made;
}

RunFolder::Attempt RunFolder::GiveUp(const std::string& name, int error) {
    unlinkat(parent_.Get(), name.c_str(), AT_REMOVEDIR);
    error_ = error;
    return Attempt::Failed;
}

RunFolder::~RunFolder() {
    if (!path_.empty()) RemoveLockedFolder(parent_.Get(), name_, folder_.Get(), std::move(lock_));
}
