/*
 * Creates small files and a FIFO in a scratch folder and checks how MappedFile and ReadRegularFile
 * answer for them. Regular files must give their exact bytes, while other paths must give a
 * status, an errno value or 0, and no bytes.
 */
#include "base/MappedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "common/ScratchFolder.h"

namespace {

using Status = MappedFile::Status;

std::string Text(const MappedFile& file) { return std::string(file.Bytes().begin(), file.Bytes().end()); }

}  // namespace

TEST(MappedFile, GivesEveryByteOfARegularFile) {
    ormilo::test::ScratchFolder folder;
    // The length 5 keeps the bytes after the NUL, where a plain literal would end at "ab". The
    // temporary stream closes with the statement, so the file is complete before it is mapped.
    std::ofstream(folder.File("five"), std::ios::binary) << std::string("ab\0cd", 5);
    std::ofstream(folder.File("empty")).close();
    const MappedFile five(folder.File("five").c_str());
    EXPECT_EQ(five.State(), Status::Mapped);
    EXPECT_EQ(five.Error(), 0);
    EXPECT_EQ(Text(five), std::string("ab\0cd", 5));
    const MappedFile empty(folder.File("empty").c_str());
    // Empty bytes alone do not mean failure: an empty file still counts as mapped.
    EXPECT_TRUE(empty.IsMapped());
    EXPECT_TRUE(empty.Bytes().empty());
    EXPECT_EQ(ReadRegularFile(folder.File("five").c_str()), std::vector<uint8_t>({'a', 'b', 0, 'c', 'd'}));
}

// A FIFO with no writer would block an ordinary open for ever; it is refused at once.
TEST(MappedFile, RefusesAnythingButARegularFileWithoutBlocking) {
    ormilo::test::ScratchFolder folder;
    ASSERT_EQ(mkfifo(folder.File("fifo.heic").c_str(), 0600), 0);
    // A regular file used as a parent makes "plain/below" fail with ENOTDIR, not ENOENT.
    std::ofstream(folder.File("plain")).close();
    // The system gives a reason for what cannot be opened only.
    const struct {
        std::string path;
        Status status;
        int error;
    } cases[] = {
        {folder.File("fifo.heic"), Status::NotRegular, 0},
        {folder.Path().string(), Status::NotRegular, 0},
        {"/dev/null", Status::NotRegular, 0},
        {folder.File("missing"), Status::CannotOpen, ENOENT},
        {folder.File("plain/below"), Status::CannotOpen, ENOTDIR},
    };
    for (const auto& c : cases) {
        const MappedFile file(c.path.c_str());
        EXPECT_EQ(file.State(), c.status) << c.path;
        EXPECT_EQ(file.Error(), c.error) << c.path;
        EXPECT_TRUE(file.Bytes().empty()) << c.path;
        EXPECT_TRUE(ReadRegularFile(c.path.c_str()).empty()) << c.path;
    }
    // Null has no row above because a std::string cannot be built from it.
    EXPECT_EQ(MappedFile(nullptr).State(), Status::CannotOpen);
}
