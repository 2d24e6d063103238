// The private run folders: a sweep that meets a folder being made, at exact points of both processes, and
// the sweep of one prefix among others.
#include "base/RunFolder.h"

#include "base/FileDescriptor.h"
#include "base/FileLock.h"
#include "common/ScratchFolder.h"
#include "TracedChild.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

using ormilo::test::ScratchFolder;
using Call = TracedChild::Call;
using At = TracedChild::At;

constexpr char kPrefix[] = "run-";

struct Pipe {
    Pipe() {
        int ends[2] = {-1, -1};
        if (pipe2(ends, O_CLOEXEC) == 0) read = FileDescriptor(ends[0]), write = FileDescriptor(ends[1]);
    }
    FileDescriptor read, write;
};

// The line that the other end writes; empty when it closes first.
std::string ReadLine(int fd) {
    std::string line;
    for (char c; ::read(fd, &c, 1) == 1 && c != '\n';) line += c;
    return line;
}

bool MakesAFolder(const Call& call) {
#ifdef SYS_mkdir
    if (call.number == SYS_mkdir) return true;
#endif
    return call.number == SYS_mkdirat;
}

bool OpensALockFile(const Call& call) { return call.number == SYS_openat && (call.arguments[2] & O_CREAT); }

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
    const Point made{At::Exit, MakesAFolder}, beforeItsLock{At::Entry, OpensALockFile},
        beforeAnyRemoval{At::Entry, RemovesAnEntry}, beforeTheFolderGoes{At::Entry, RemovesAFolder},
        afterTheFolderWent{At::Exit, RemovesAFolder};
    const struct {
        const char* points;
        Point owner, sweeper;
        bool keepsTheSweptFolder;
    } rows[] = {
        {"made; the sweeper about to remove", made, beforeAnyRemoval, false},
        {"made; the sweeper about to remove the folder itself", made, beforeTheFolderGoes, true},
        {"about to lock; the sweeper has removed the folder", beforeItsLock, afterTheFolderWent, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.points);
        ScratchFolder parent;
        Pipe report, release;
        TracedChild owner([&] {
            release.write = FileDescriptor();
            const RunFolder folder(parent.Path(), kPrefix);
            const std::string line = folder.Path() + "\n";
            if (::write(report.write.Get(), line.data(), line.size()) < 0) return;
            ReadLine(release.read.Get());  // until the test lets it go
        });
        if (!owner.Traced()) GTEST_SKIP() << "this system lets no process trace its children";
        ASSERT_TRUE(owner.RunUntil(row.owner.at, row.owner.stopsAt));
        const std::vector<std::string> entries = Entries(parent.Path());
        ASSERT_EQ(entries.size(), 1u);
        const std::string swept = parent.File(entries.front());

        TracedChild sweeper([&] { const RunFolder folder(parent.Path(), kPrefix); });
        ASSERT_TRUE(sweeper.RunUntil(row.sweeper.at, row.sweeper.stopsAt));
        owner.Release();
        const std::string used = ReadLine(report.read.Get());
        EXPECT_EQ(sweeper.Finish(), 0);

        EXPECT_TRUE(std::filesystem::is_directory(used)) << used;
        EXPECT_EQ(LockOf(used), LockOutcome::Held);
        EXPECT_EQ(used == swept, row.keepsTheSweptFolder) << used;
        release.write = FileDescriptor();
        EXPECT_EQ(owner.Finish(), 0);
        EXPECT_EQ(Entries(parent.Path()), std::vector<std::string>());  // each folder went with its owner
    }
}

// Each owner sweeps the folders of its own prefix only.
TEST(RunFolder, SweepsTheStaleFoldersOfItsPrefixOnly) {
    ScratchFolder parent;
    for (const char* stale : {"run-Stale1", "ormilo-convert-Stale1"})
        std::filesystem::create_directory(parent.File(stale));
    const RunFolder folder(parent.Path(), "ormilo-convert-");
    std::vector<std::string> left = Entries(parent.Path());
    std::erase(left, std::filesystem::path(folder.Path()).filename());
    EXPECT_EQ(left, std::vector<std::string>{"run-Stale1"});
}
