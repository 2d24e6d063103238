// Files written under no name and named only when whole: never over another file when asked so, never
// named after a write error, nothing left behind, whatever the length of the final name.
#include "io/PendingFile.h"

#include "common/ScratchFolder.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using ormilo::test::ScratchFolder;

namespace {

std::string Content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void Put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

bool Write(PendingFile& file, const std::string& content) {
    return file.WriteAt(content.data(), content.size(), 0);
}

// Runs body in a child process whose files may not grow past limit bytes; its exit status.
template <typename Body>
int WithFileSizeLimit(rlim_t limit, Body body) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(PendingFile, IsNamelessUntilCommittedAndCommitNewNeverReplaces) {
    ScratchFolder folder;
    const std::string path = folder.File("out.JPG");
    Put(path, "theirs");
    {
        PendingFile file(path);
        ASSERT_TRUE(file.Open() && Write(file, "ours"));
        EXPECT_EQ(folder.EntryCount(), 1u);  // no name until committed
        EXPECT_EQ(file.CommitNew(path), PendingFile::Naming::Taken);
        EXPECT_EQ(Content(path), "theirs");
        // The file stays pending for another name.
        EXPECT_EQ(file.CommitNew(folder.File("next.JPG")), PendingFile::Naming::Named);
        EXPECT_EQ(Content(folder.File("next.JPG")), "ours");
    }
    PendingFile replacing(path);
    ASSERT_TRUE(replacing.Open() && Write(replacing, "new"));
    ASSERT_TRUE(replacing.Commit());
    EXPECT_EQ(Content(path), "new");
    EXPECT_EQ(folder.EntryCount(), 2u);
}

TEST(PendingFile, OfTwoFilesForOneNameOnlyTheFirstGetsIt) {
    ScratchFolder folder;
    const std::string path = folder.File("photo_1700000000000.JPG");
    PendingFile first(path), second(path);
    ASSERT_TRUE(first.Open() && second.Open());
    ASSERT_TRUE(Write(first, "first") && Write(second, "second"));
    EXPECT_EQ(second.CommitNew(path), PendingFile::Naming::Named);
    EXPECT_EQ(first.CommitNew(path), PendingFile::Naming::Taken);
    EXPECT_EQ(Content(path), "second");
}

TEST(PendingFile, AbandonedOrFailedFilesLeaveNothing) {
    ScratchFolder folder;
    {
        PendingFile abandoned(folder.File("a.JPG"));
        ASSERT_TRUE(abandoned.Open() && Write(abandoned, "half"));
        ASSERT_NE(abandoned.Stream(), nullptr);
        std::fputs("more", abandoned.Stream());
    }
    PendingFile missingFolder(folder.File("missing/a.JPG"));
    EXPECT_FALSE(missingFolder.Open());
    EXPECT_EQ(errno, ENOENT);
    PendingFile intoMissing(folder.File("a.JPG"));
    ASSERT_TRUE(intoMissing.Open() && Write(intoMissing, "bytes"));
    EXPECT_EQ(intoMissing.CommitNew(folder.File("missing/a.JPG")), PendingFile::Naming::Failed);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST(PendingFile, NamesAtTheFileSystemsLimit) {
    ScratchFolder folder;
    for (const size_t length : {233u, 237u, 251u, 255u}) {
        const std::string path = folder.File(std::string(length - 4, 'n') + ".JPG");
        PendingFile file(path);
        ASSERT_TRUE(file.Open() && Write(file, "bytes")) << length;
        EXPECT_TRUE(file.Commit()) << length;
        PendingFile again(path);
        ASSERT_TRUE(again.Open() && Write(again, "bytes")) << length;
        EXPECT_EQ(again.CommitNew(path), PendingFile::Naming::Taken) << length;
    }
    PendingFile tooLong(folder.File(std::string(256, 'n')));
    ASSERT_TRUE(tooLong.Open() && Write(tooLong, "bytes"));
    EXPECT_FALSE(tooLong.Commit());
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(folder.EntryCount(), 4u);
}

TEST(PendingFile, AWriteErrorIsNeverNamed) {
    ScratchFolder folder;
    const std::string big(64 * 1024, 'x');
    // Each way of writing, past a limit the file system would also set by filling up.
    const auto throughWrites = [&] {
        PendingFile file(folder.File("writes.TIFF"));
        if (!file.Open()) return 10;
        // A later write within the limit fails too: the file stays broken.
        if (file.WriteAt(big.data(), big.size(), 0) || file.Error() != EFBIG) return 11;
        if (file.WriteAt("head", 4, 0)) return 12;
        return !file.Commit() && errno == EFBIG ? 0 : 13;
    };
    const auto throughStream = [&] {
        PendingFile file(folder.File("stream.JPG"));
        if (!file.Open() || file.Stream() == nullptr) return 20;
        std::fwrite(big.data(), 1, big.size(), file.Stream());
        return file.CommitNew(folder.File("stream.JPG")) == PendingFile::Naming::Failed && errno == EFBIG
                   ? 0
                   : 21;
    };
    EXPECT_EQ(WithFileSizeLimit(16 * 1024, throughWrites), 0);
    EXPECT_EQ(WithFileSizeLimit(16 * 1024, throughStream), 0);
    EXPECT_EQ(folder.EntryCount(), 0u);
}
