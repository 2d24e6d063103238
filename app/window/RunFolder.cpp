#include "window/RunFolder.h"

#include <QFile>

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
#include <vector>

namespace {

constexpr std::string_view kPrefix = "run-";
constexpr size_t kUniquePartLength = 6;

// "run-" and the six letters or digits that mkdtemp puts in place of "XXXXXX".
bool IsRunFolderName(std::string_view name) {
    if (name.size() != kPrefix.size() + kUniquePartLength || !name.starts_with(kPrefix)) return false;
    return std::all_of(name.begin() + kPrefix.size(), name.end(), [](char c) {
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

// Removes the run folders directly inside the open cache folder whose lock can be taken: their window is
// gone. A folder that is held, not this user's, or that cannot be locked at all is left alone.
void RemoveStaleRunFolders(int cache) {
    for (const std::string& name : EntryNames(cache)) {
        if (!IsRunFolderName(name)) continue;
        const FileDescriptor folder = OpenFolderIn(cache, name.c_str());
        struct stat status;
        if (!folder.IsOpen() || fstat(folder.Get(), &status) != 0 || status.st_uid != geteuid()) continue;
        if (flock(folder.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        EmptyFolder(folder.Get());
        unlinkat(cache, name.c_str(), AT_REMOVEDIR);
    }
}

}  // namespace

RunFolder::RunFolder(const QString& cacheFolder) {
    const QByteArray cachePath = QFile::encodeName(cacheFolder);
    const FileDescriptor cache(open(cachePath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!cache.IsOpen()) return;
    // Held until this folder is made and locked; closing the cache folder lets it go.
    if (flock(cache.Get(), LOCK_EX) == 0) RemoveStaleRunFolders(cache.Get());
    QByteArray pattern = cachePath + "/" + QByteArray(kPrefix.data(), kPrefix.size()) + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder_ = FileDescriptor(open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder_.IsOpen()) {
        rmdir(pattern.constData());
        return;
    }
    flock(folder_.Get(), LOCK_EX | LOCK_NB);
    path_ = QFile::decodeName(pattern);
}

RunFolder::~RunFolder() {
    if (path_.isEmpty()) return;
    EmptyFolder(folder_.Get());
    rmdir(QFile::encodeName(path_).constData());
}
