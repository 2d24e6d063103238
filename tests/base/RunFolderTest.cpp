// The private run folders: a sweep that meets a folder being made, at exact points of both processes, the
// sweep of one prefix among others and of the folders left in removal, and a folder that cannot be locked.
#include "base/RunFolder.h"

#include "base/FileDescriptor.h"
#include "base/FileLock.h"
#include "common/ScratchFolder.h"
#include "TracedChild.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using ormilo::test::ScratchFolder;
using Call = TracedChild::Call;
using At = TracedChild::At;

constexpr char kPrefix[] = "run-";
// How long a process waits for the other end of a pipe before it takes it for dead.
constexpr int kPatienceMs = 30000;

struct Pipe {
    Pipe() {
        int ends[2] = {-1, -1};
        if (pipe2(ends, O_CLOEXEC) == 0) read = FileDescriptor(ends[0]), write = FileDescriptor(ends[1]);
    }
    FileDescriptor read, write;
};

// Closes the pipe ends that a process does not use.
void CloseEnds(FileDescriptor& one, FileDescriptor& other) {
    one = FileDescriptor();
    other = FileDescriptor();
}

// The line that the other end writes; empty when it closes first or keeps silent for kPatienceMs.
std::string ReadLine(int fd) {
    std::string line;
    pollfd ready{fd, POLLIN, 0};
    for (char c; poll(&ready, 1, kPatienceMs) == 1 && ::read(fd, &c, 1) == 1 && c != '\n';) line += c;
    return line;
}

bool MakesAFolder(const Call& call) {
#ifdef SYS_mkdir
    if (call.number == SYS_mkdir) return true;
#endif
    return call.number == SYS_mkdirat;
}

bool OpensALockFile(const Call& call) { return call.number == SYS_openat && (call.arguments[2] & O_CREAT); }

bool Locks(const Call& call) { return call.number == SYS_flock; }

bool Renames(const Call& call) {
#ifdef SYS_renameat
    if (call.number == SYS_renameat) return true;
#endif
    return call.number == SYS_renameat2;
}

bool RemovesAnEntry(const Call& call) { return call.number == SYS_unlinkat; }

bool RemovesAFolder(const Call& call) { return RemovesAnEntry(call) && (call.arguments[2] & AT_REMOVEDIR); }

// How the lock of the run folder at path stands, seen from another process.
LockOutcome LockOf(const std::string& path) {
    const FileDescriptor lock(open((path + "/.lock").c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    return TryLock(lock.Get(), LockKind::Exclusive);
}

std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

}  // namespace

// A new owner has made its folder and not locked it yet when another one starts and sweeps it for a stale
// one; the new owner then goes on while the sweeper is stopped, each at the point of a row. Whatever the
// points, the new owner ends up holding a folder that exists: the one it made, or another one.
TEST(RunFolder, AFolderSweptWhileItIsMadeIsNeverUsedRemoved) {
    struct Point {
        At at;
        bool (*stopsAt)(const Call&);
    };
    const Point made{At::Exit, MakesAFolder}, beforeItsLockFile{At::Entry, OpensALockFile},
        beforeItsLock{At::Entry, Locks}, beforeItsRename{At::Entry, Renames}, afterItsRename{At::Exit, Renames},
        afterItsLockWent{At::Entry, RemovesAnEntry}, beforeTheFolderGoes{At::Entry, RemovesAFolder},
        afterTheFolderWent{At::Exit, RemovesAFolder};
    const struct {
        const char* points;
        Point owner, sweeper;
        bool keepsTheSweptFolder;
    } rows[] = {
        {"made; the sweeper about to lock", made, beforeItsLock, true},
        {"made; the sweeper about to rename", made, beforeItsRename, false},
        {"made; the sweeper has renamed", made, afterItsRename, false},
        {"made; the sweeper about to remove the folder itself", made, beforeTheFolderGoes, false},
        {"about to open its lock file; the sweeper has renamed", beforeItsLockFile, afterItsRename, false},
        {"about to lock; the sweeper has let its lock go", beforeItsLock, afterItsLockWent, false},
        {"about to open its lock file; the sweeper has removed the folder", beforeItsLockFile, afterTheFolderWent,
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.points);
        ScratchFolder parent;
        Pipe report, release;
        // Each process keeps only the ends it uses, so that a process that dies closes the pipe.
        TracedChild owner([&] {
            CloseEnds(report.read, release.write);
            const RunFolder folder(parent.Path(), kPrefix);
            const std::string line = folder.Path() + "\n";
            if (::write(report.write.Get(), line.data(), line.size()) < 0) return;
            ReadLine(release.read.Get());  // until the test lets it go
        });
        CloseEnds(report.write, release.read);
        if (!owner.Traced()) GTEST_SKIP() << "this system lets no process trace its children's system calls";
        ASSERT_TRUE(owner.RunUntil(row.owner.at, row.owner.stopsAt));
        const std::vector<std::string> entries = Entries(parent.Path());
        ASSERT_EQ(entries.size(), 1u);
        const std::string swept = parent.File(entries.front());

        TracedChild sweeper([&] {
            CloseEnds(report.read, release.write);
            const RunFolder folder(parent.Path(), kPrefix);
        });
        ASSERT_TRUE(sweeper.RunUntil(row.sweeper.at, row.sweeper.stopsAt));
        owner.Release();
        const std::string used = ReadLine(report.read.Get());
        EXPECT_EQ(sweeper.Finish(), 0);

        ASSERT_FALSE(used.empty());
        EXPECT_TRUE(std::filesystem::is_directory(used)) << used;
        EXPECT_EQ(LockOf(used), LockOutcome::Held);
        EXPECT_EQ(used == swept, row.keepsTheSweptFolder) << used;
        release.write = FileDescriptor();
        EXPECT_EQ(owner.Finish(), 0);
        EXPECT_EQ(Entries(parent.Path()), std::vector<std::string>());  // each folder went with its owner
    }
}

// Each owner sweeps the folders of its own prefix only.
// A folder named as the stale one's removal might be named, made beforehand (in a shared TMPDIR, by anyone),
// does not keep the stale folder from going.
TEST(RunFolder, SweepsTheStaleFoldersOfItsPrefixOnly) {
    ScratchFolder parent;
    for (const char* stale : {"run-Stale1", "ormilo-convert-Stale1"})
        std::filesystem::create_directory(parent.File(stale));
    std::filesystem::create_directories(parent.File(".gone-ormilo-convert-Stale1/inner"));
    const RunFolder folder(parent.Path(), "ormilo-convert-");
    std::vector<std::string> left = Entries(parent.Path());
    std::erase(left, std::filesystem::path(folder.Path()).filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".gone-ormilo-convert-Stale1", "run-Stale1"}));
}

// A folder renamed for removal whose removal did not end (on a network file system, a file in it still open
// elsewhere) is removed by the next owner of its prefix, without a lock: it must be exactly one, and this
// user's.
TEST(RunFolder, RemovesTheFoldersLeftInRemovalOfItsPrefixThatAreThisUsers) {
    enum class Made { OwnFolder, OthersFolder, LinkToOwnFolder };
    const struct {
        const char* name;
        Made made;
        bool removed;
    } rows[] = {
        {".gone-run-Left01-Gone01", Made::OwnFolder, true},
        {".gone-run-Left0-Gone01", Made::OwnFolder, false},
        {".gone-run-Left012-Gone01", Made::OwnFolder, false},
        {".gone-run-Lef.01-Gone01", Made::OwnFolder, false},
        {".gone-run-Left01-Gone0", Made::OwnFolder, false},
        {".gone-run-Left01", Made::OwnFolder, false},
        {".gone-ormilo-convert-Left01-Gone01", Made::OwnFolder, false},
        {".gone-run-Other1-Gone01", Made::OthersFolder, false},
        {".gone-run-Link01-Gone01", Made::LinkToOwnFolder, false},
    };
    ScratchFolder parent;
    const std::string target = parent.File("target");
    std::filesystem::create_directory(target);
    std::vector<std::string> kept{"target"};
    for (const auto& row : rows) {
        const std::string path = parent.File(row.name);
        if (row.made == Made::LinkToOwnFolder) {
            std::filesystem::create_directory_symlink(target, path);
        } else {
            std::filesystem::create_directories(path + "/inner");
            if (row.made == Made::OthersFolder && chown(path.c_str(), 65534, 65534) != 0) {
                std::filesystem::remove_all(path);  // only a privileged test can give a folder away
                continue;
            }
        }
        if (!row.removed) kept.push_back(row.name);
    }
    std::filesystem::create_directory(target + "/inner");

    const RunFolder folder(parent.Path(), kPrefix);
    std::vector<std::string> left = Entries(parent.Path());
    std::erase(left, std::filesystem::path(folder.Path()).filename());
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
    EXPECT_TRUE(std::filesystem::is_directory(target + "/inner"));
}

// A folder whose lock file cannot be opened (here: no descriptor left) could be taken for stale by the next
// owner while it is in use: it is given up, and the error told.
TEST(RunFolder, AFolderThatCannotBeLockedIsGivenUp) {
    ScratchFolder parent;
    const pid_t child = fork();
    if (child == 0) {
        // Every descriptor taken but two: the parent folder and the new folder get them, not the lock file.
        const rlimit few{64, 64};
        setrlimit(RLIMIT_NOFILE, &few);
        std::vector<int> taken;
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
        if (taken.size() < 2) _exit(1);
        close(taken.back());
        close(taken[taken.size() - 2]);
        const auto error = [&] {
            const RunFolder folder(parent.Path(), kPrefix);
            return folder.Path().empty() ? folder.Error() : 0;
        };
        _exit(error());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), EMFILE);
    EXPECT_EQ(Entries(parent.Path()), std::vector<std::string>());
}
