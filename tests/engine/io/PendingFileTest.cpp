// Files written under no name and named only when whole: never over another file when asked so, never
// named after a write error, nothing left behind, whatever the length of the final name.
#include "io/PendingFile.h"

#include "common/ScratchFolder.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using ormilo::test::ScratchFolder;

namespace {

// A file that cannot be opened gives an empty string, so a comparison with expected content fails
// for a missing file too.
std::string Content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void Put(const std::string& path, const std::string& content) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Put returns.
    std::ofstream(path, std::ios::binary) << content;
}

bool Write(PendingFile& file, const std::string& content) {
    // The offset is always 0, so a second call would overwrite the first content and not append to
    // it.
    return file.WriteAt(content.data(), content.size(), 0);
}

// Runs body in a child process after setUp; its exit status.
template <typename SetUp, typename Body>
int InChild(SetUp setUp, Body body) {
    // Limits and system call filters cannot be taken back, so they are confined to a child. The
    // body's own objects are destroyed when it returns, before _exit, which then skips exit
    // handlers and the destructors of the objects copied from the test. A child killed by a signal
    // gives -1.
    const pid_t child = fork();
    if (child == 0) {
        setUp();
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Files may not grow past limit bytes, as on a file system that fills up.
void LimitFileSize(rlim_t limit) {
    // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit fails with
    // EFBIG, which is what the tests want to see.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
}

// A system call refused with error, or only when the bits of mask are set in its argument.
struct Refusal {
    int call;
    int error;
    // Index of the argument to look at; -1 refuses the call whatever its arguments are.
    int argument = -1;
    // One bit shared between mask and argument is enough for a refusal, since the filter only
    // tests whether their AND is zero.
    uint32_t mask = 0;
};

constexpr uint32_t ArgumentOffset(int index) {
    // Arguments are 64 bits wide and the filter loads 32 bits at a time, so argument 2 is read 16
    // bytes past the start of args and its high half is not looked at.
    return static_cast<uint32_t>(offsetof(seccomp_data, args) + 8 * index);  // its low half on x86-64
}

// Makes the file system look like one without what the refused calls offer: unnamed files (O_TMPFILE),
// renameat2's flags, hard links.
bool Refuse(const std::vector<Refusal>& refusals) {
    // System call numbers differ between architectures, so on anything but x86-64 the program
    // allows the call before it compares a number.
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    for (const Refusal& refusal : refusals) {
        const bool masked = refusal.argument >= 0;
        // The number is loaded anew for each refusal, because a masked test before it has left an
        // argument in the accumulator.
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        // Jump distances count the instructions to skip. A call that does not match skips the
        // load, the AND, the test and the return of a masked refusal, 4 in all, or just the return
        // of an unmasked one, and lands on the next refusal.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(refusal.call), 0,
                                   static_cast<uint8_t>(masked ? 4 : 1)));
        if (masked) {
            program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ArgumentOffset(refusal.argument)));
            program.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, refusal.mask));
            // A result of zero skips the return below; any other value falls through to it.
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0));
        }
        program.push_back(
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<uint32_t>(refusal.error)));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // Without privileges a process may install a filter only after it has given up gaining new
    // ones, so this call comes first.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter, 0, 0) == 0;
}

// Looks for the named temporary that is used where unnamed files are not offered. Calling rfind
// with position 0 makes it a test of the prefix.
bool HasHiddenTemporary(const ScratchFolder& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().filename().string().rfind(".ormilo-", 0) == 0) return true;
    return false;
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
    // Commit replaces an existing file where CommitNew reports Taken.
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
    // The order of naming decides, not the order of opening: second was opened later and still
    // wins.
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
        // This text may still sit in the stream's buffer when the file is destroyed, and it must
        // not bring a file into being.
        std::fputs("more", abandoned.Stream());
    }
    PendingFile missingFolder(folder.File("missing/a.JPG"));
    EXPECT_FALSE(missingFolder.Open());
    EXPECT_EQ(errno, ENOENT);
    // The folder of the path given to the constructor exists, so opening and writing succeed and
    // the error comes only with the name.
    PendingFile intoMissing(folder.File("a.JPG"));
    ASSERT_TRUE(intoMissing.Open() && Write(intoMissing, "bytes"));
    EXPECT_EQ(intoMissing.CommitNew(folder.File("missing/a.JPG")), PendingFile::Naming::Failed);
    EXPECT_EQ(errno, ENOENT);
    // The last file is still open here; it does not count because it has no name.
    EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST(PendingFile, NamesAtTheFileSystemsLimit) {
    ScratchFolder folder;
    // Lengths include the 4 characters of the extension. The longest, 255, is the usual Linux
    // limit for one name, so a temporary name made by lengthening the final one would not fit.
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
    // A name of 256 characters is rejected when the file is named, not when it is opened.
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
        // Every failed step has its own exit status, so the number in the test output tells where
        // the child stopped; 0 means success.
        if (!file.Open()) return 10;
        // A later write within the limit fails too: the file stays broken.
        if (file.WriteAt(big.data(), big.size(), 0) || file.Error() != EFBIG) return 11;
        if (file.WriteAt("head", 4, 0)) return 12;
        return !file.Commit() && errno == EFBIG ? 0 : 13;
    };
    const auto throughStream = [&] {
        PendingFile file(folder.File("stream.JPG"));
        if (!file.Open() || file.Stream() == nullptr) return 20;
        // The result is not looked at here: the error has to be found by CommitNew even when the
        // writer did not notice it.
        std::fwrite(big.data(), 1, big.size(), file.Stream());
        return file.CommitNew(folder.File("stream.JPG")) == PendingFile::Naming::Failed && errno == EFBIG
                   ? 0
                   : 21;
    };
    // The 64 KiB of big cannot fit into 16 KiB, while the 4 bytes of "head" could, so their
    // refusal comes from the earlier error.
    const auto limit = [] { LimitFileSize(16 * 1024); };
    EXPECT_EQ(InChild(limit, throughWrites), 0);
    EXPECT_EQ(InChild(limit, throughStream), 0);
    EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST(PendingFile, FileSystemsWithoutUnnamedFilesOrLinksGetTheSameGuarantees) {
    constexpr uint32_t kUnnamed = 0x400000;  // the bit that O_TMPFILE adds to O_DIRECTORY
    // The flags are argument 2 of openat but argument 1 of open.
    const std::vector<Refusal> noUnnamedFiles = {{SYS_openat, EOPNOTSUPP, 2, kUnnamed},
                                                 {SYS_open, EOPNOTSUPP, 1, kUnnamed}};
    // Each list extends the one before it, which takes away one more way of naming a file. Their
    // sizes, 2, 3 and 5, identify the failing round in the messages.
    std::vector<Refusal> noExclusiveRename = noUnnamedFiles;
    // The mask covers all 32 bits, so a renameat2 with any flag is refused while one without flags
    // still works.
    noExclusiveRename.push_back({SYS_renameat2, EINVAL, 4, ~0u});
    std::vector<Refusal> noLinks = noExclusiveRename;
    noLinks.push_back({SYS_link, EPERM});
    noLinks.push_back({SYS_linkat, EPERM});
    for (const auto& refusals : {noUnnamedFiles, noExclusiveRename, noLinks}) {
        ScratchFolder folder;
        const std::string theirs = folder.File("theirs.JPG");
        Put(theirs, "theirs");
        const auto body = [&] {
            {
                PendingFile file(theirs);
                // The hidden temporary also proves that the filter is in force, since an unnamed
                // file would not show up in the folder.
                if (!file.Open() || !Write(file, "ours") || !HasHiddenTemporary(folder)) return 1;
                if (file.CommitNew(theirs) != PendingFile::Naming::Taken || Content(theirs) != "theirs")
                    return 2;
                if (file.CommitNew(folder.File("ours.JPG")) != PendingFile::Naming::Named) return 3;
            }
            {
                // The inner block destroys this file before the child exits, which is when its
                // named temporary has to be removed.
                PendingFile abandoned(folder.File("gone.JPG"));
                if (!abandoned.Open() || !Write(abandoned, "half")) return 4;
            }
            PendingFile replacing(theirs);
            if (!replacing.Open() || !Write(replacing, "new") || !replacing.Commit()) return 5;
            return Content(theirs) == "new" && Content(folder.File("ours.JPG")) == "ours" ? 0 : 6;
        };
        // If the filter cannot be installed the child exits with 7, a status that body does not
        // use, so the test cannot pass without the refusals.
        EXPECT_EQ(InChild([&] { Refuse(refusals) || (_exit(7), false); }, body), 0) << refusals.size();
        EXPECT_EQ(folder.EntryCount(), 2u) << refusals.size();
        EXPECT_FALSE(HasHiddenTemporary(folder));
    }
}
