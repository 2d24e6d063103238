// The Qimo utility library and the string-list helpers beside it.
#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/MappedFile.h"
#include "qimo/Qimo.h"
#include "qimo/StringList.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Gives each test its own folder, named after the process id and the test, so that parallel runs
// do not touch each other's files. Everything in it is removed afterwards.
class QimoFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("qimo-test-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::string Put(const std::string& name, const std::string& bytes) const {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        return PathOf(name);
    }

    std::string Contents(const std::string& path) const {
        // Reads through ReadRegularFile rather than Qimo's own reader, so a fault in that reader
        // cannot hide one in the writers.
        const std::vector<uint8_t> bytes = ReadRegularFile(path.c_str());
        return std::string(bytes.begin(), bytes.end());
    }

    fs::path folder_;
};

// Checks both fields of the exception. ADD_FAILURE only records a failure when nothing is thrown;
// an exception of another type passes through to the test framework.
void ExpectQimoException(const std::function<void()>& call, const std::string& subject,
                         const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no Qimo::Exception thrown";
    } catch (const Qimo::Exception& e) {
        EXPECT_EQ(e.subject, subject);
        EXPECT_EQ(e.message, message);
    }
}

// The explicit length is needed: built from the literal alone, the string would end at the NUL and
// hold just "ab".
const std::string kWithNul("ab\0cd", 5);

}  // namespace

TEST_F(QimoFileTest, GetFileSizeCountsEveryByte) {
    EXPECT_EQ(Qimo::GetFileSize(Put("empty", "")), 0);
    EXPECT_EQ(Qimo::GetFileSize(Put("five", kWithNul)), 5);
}

TEST_F(QimoFileTest, MissingFileThrowsWithItsPath) {
    const std::string missing = PathOf("missing");
    ExpectQimoException([&] { Qimo::GetFileSize(missing); }, missing, "CAN NOT OPEN FILE");
    ExpectQimoException([&] { Qimo::ReadWholeFile(missing); }, missing, "CAN NOT OPEN FILE");
    Qimo::FileSlot slot;
    ExpectQimoException([&] { Qimo::OpenBytesFile(missing, slot); }, missing, "CAN NOT OPEN FILE");
}

TEST_F(QimoFileTest, ADirectoryHasNoFileSize) {
    // On Linux a directory can be opened for reading, so the error comes from the size step and
    // its message differs from that of a missing file.
    ExpectQimoException([&] { Qimo::GetFileSize(folder_.string()); }, folder_.string(),
                        "CAN NOT GET FILE SIZE");
    ExpectQimoException([&] { Qimo::ReadWholeFile(folder_.string()); }, folder_.string(),
                        "CAN NOT GET FILE SIZE");
}

TEST_F(QimoFileTest, OpenFunctionsLeaveTheFileAtItsEndInTheSlot) {
    Qimo::FileSlot slot;
    EXPECT_EQ(Qimo::OpenTextFile(Put("a", "abc"), slot), 3);
    ASSERT_TRUE(slot);
    // The returned size equals the position at the end of the file, so a caller has to seek back
    // before reading. The slot can be reused: the second open replaces the file it held.
    EXPECT_EQ(std::ftell(slot.get()), 3);
    EXPECT_EQ(Qimo::OpenBytesFile(Put("b", kWithNul), slot), 5);
    EXPECT_EQ(std::ftell(slot.get()), 5);
    EXPECT_THROW(Qimo::OpenBytesFile(PathOf("missing"), slot), Qimo::Exception);
    EXPECT_FALSE(slot) << "a failed open leaves nothing in the slot";
}

TEST_F(QimoFileTest, ReadWholeFileReturnsNulBytesToo) {
    EXPECT_EQ(Qimo::ReadWholeFile(Put("nul", kWithNul)), kWithNul);
    EXPECT_EQ(Qimo::ReadWholeFile(Put("empty", "")), "");
}

TEST_F(QimoFileTest, TextWritesStopAtTheFirstNulAndByteWritesDoNot) {
    const std::string path = PathOf("out");
    // The steps build on one another in the same file: "ab", then "abab", then a byte write that
    // replaces all of it with 5 bytes, then an append that makes 10.
    EXPECT_TRUE(Qimo::WriteTextFile(path, kWithNul));
    EXPECT_EQ(Contents(path), "ab");
    EXPECT_TRUE(Qimo::AppendTextFile(path, kWithNul));
    EXPECT_EQ(Contents(path), "abab");
    EXPECT_TRUE(Qimo::WriteBytesFile(path, kWithNul));
    EXPECT_EQ(Contents(path), kWithNul);
    EXPECT_TRUE(Qimo::AppendBytesFile(path, kWithNul));
    EXPECT_EQ(Contents(path), kWithNul + kWithNul);
}

TEST_F(QimoFileTest, WritesAnswerFalseInsteadOfThrowing) {
    // The parent folder does not exist, and neither writing nor appending creates it. Unlike the
    // reading functions, the writers report this through their return value.
    const std::string unreachable = PathOf("no-such-folder/out");
    EXPECT_FALSE(Qimo::WriteTextFile(unreachable, "x"));
    EXPECT_FALSE(Qimo::WriteBytesFile(unreachable, "x"));
    EXPECT_FALSE(Qimo::AppendTextFile(unreachable, "x"));
    EXPECT_FALSE(Qimo::AppendBytesFile(unreachable, "x"));
}

TEST(QimoWriteTest, AFullDeviceIsReportedAsFailure) {
    // /dev/full can be opened but refuses data with a "no space" error. If output is buffered, a
    // single byte reaches the device only on flush or close, so the result has to cover that step
    // too.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "/dev/full not available";
    EXPECT_FALSE(Qimo::WriteBytesFile("/dev/full", "x"));
    EXPECT_FALSE(Qimo::WriteTextFile("/dev/full", "x"));
}

TEST(QimoStringTest, CaseMapping) {
    EXPECT_EQ(Qimo::ToLower("Exif"), "exif");
    EXPECT_EQ(Qimo::ToLower("EXIF"), "exif");
    EXPECT_EQ(Qimo::ToLower("mime"), "mime");
    EXPECT_EQ(Qimo::ToUpper("hvc1 Exif"), "HVC1 EXIF");
    // The bytes C3 89 are one UTF-8 letter on each side of the T; only the ASCII letter changes.
    EXPECT_EQ(Qimo::ToLower("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89") << "bytes above 0x7F are left alone";
}

TEST(QimoStringTest, FindAllReportsEveryOccurrence) {
    struct Case {
        const char* pattern;
        const char* text;
        std::vector<size_t> positions;
    };
    // Matches may overlap: "aa" is found in "aaaa" at 0, 1 and 2. An empty pattern matches
    // nowhere, and "aab" in "aaab" requires resuming inside a partial match.
    const Case cases[] = {
        {"ab", "xabab", {1, 3}}, {"aa", "aaaa", {0, 1, 2}},       {"abc", "ab", {}},    {"ab", "", {}},
        {"", "abc", {}},         {"abab", "abababab", {0, 2, 4}}, {"aab", "aaab", {1}}, {"x", "x", {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Qimo::FindAll(c.pattern, c.text), c.positions) << c.pattern << " in " << c.text;
}

TEST(QimoStringTest, ReplaceAtFoundPositions) {
    // The second argument holds positions in the original text and the length to replace at each.
    // Here "ab" at 1 and at 3 each become "-", giving "x--"; a longer replacement does not shift
    // later positions.
    EXPECT_EQ(Qimo::ReplaceAt("xabab", {{1, 3}, 2}, "-"), "x--");
    EXPECT_EQ(Qimo::ReplaceAt("xabab", {{1, 3}, 2}, "<ab>"), "x<ab><ab>");
    EXPECT_EQ(Qimo::ReplaceAt("xabab", {{}, 2}, "-"), "xabab");
    EXPECT_EQ(Qimo::ReplaceAt("", {{0}, 2}, "-"), "");
    EXPECT_EQ(Qimo::ReplaceAt("abc", {{0, 3}, 0}, "|"), "|abc|") << "an empty pattern inserts";
    const std::string text = "one two one";
    // FindAll's result fits directly as long as its matches do not overlap; 3 is the length of
    // "one".
    EXPECT_EQ(Qimo::ReplaceAt(text, {Qimo::FindAll("one", text.c_str()), 3}, "1"), "1 two 1");
}

TEST(QimoStringTest, ReplaceAtRefusesPositionsThatBreakTheRules) {
    // Position plus length may not pass the end of the text (4 + 2 > 5), and each position must be
    // at least the previous one plus the length. In "aaaa", 1 is less than 0 + 2, although FindAll
    // would report both positions.
    EXPECT_THROW(Qimo::ReplaceAt("xabab", {{4}, 2}, "-"), std::out_of_range) << "runs past the end";
    EXPECT_THROW(Qimo::ReplaceAt("xabab", {{9}, 1}, "-"), std::out_of_range) << "outside";
    EXPECT_THROW(Qimo::ReplaceAt("xabab", {{3, 1}, 2}, "-"), std::out_of_range) << "descending";
    EXPECT_THROW(Qimo::ReplaceAt("aaaa", {{0, 1}, 2}, "-"), std::out_of_range) << "overlapping";
}

TEST(QimoStringTest, CStrGivesTheTerminatedData) {
    const std::string text = "abc";
    // EXPECT_EQ on two char pointers compares addresses, not characters, so a pointer to an equal
    // copy would not pass.
    EXPECT_EQ(Qimo::CStr(text), text.c_str());
}

TEST(QimoNumberTest, ToStringForms) {
    EXPECT_EQ(Qimo::ToString(-45), "-45");
    EXPECT_EQ(Qimo::ToString(0), "0");
    EXPECT_EQ(Qimo::ToString(2147483647), "2147483647");
    EXPECT_EQ(Qimo::ToString(true), "1");
    EXPECT_EQ(Qimo::ToString(false), "0");
    EXPECT_EQ(Qimo::ToString(0.5), "0.5");
    // Doubles keep six significant digits, so the text cannot always be turned back into the same
    // number.
    EXPECT_EQ(Qimo::ToString(1234567.0), "1.23457e+06");
    EXPECT_EQ(Qimo::ToString(3.14159265), "3.14159");
}

TEST(QimoExceptionTest, CodeConstructorKeepsTheTextAsSubject) {
    // The numeric code ends up in message as decimal text.
    const Qimo::Exception e("std::stringstream::fail()==true", 0);
    EXPECT_EQ(e.subject, "std::stringstream::fail()==true");
    EXPECT_EQ(e.message, "0");
}

// Restores the process locale the test changed.
class QimoWideTextTest : public ::testing::Test {
  protected:
    // A null locale argument only queries. The name is copied into a string because a later
    // setlocale call may overwrite the returned buffer.
    void SetUp() override { saved_ = std::setlocale(LC_ALL, nullptr); }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }
    std::string saved_;
};

TEST_F(QimoWideTextTest, AsciiRoundTrip) {
    EXPECT_EQ(Qimo::ToWide("Exif 2.32"), L"Exif 2.32");
    EXPECT_EQ(Qimo::ToNarrow(L"Exif 2.32"), "Exif 2.32");
    EXPECT_EQ(Qimo::ToWide(""), L"");
}

TEST_F(QimoWideTextTest, WithoutChsTheCurrentLocaleConvertsAndStays) {
    if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "C.UTF-8 locale not available";
    // Ten bytes become six wide characters. On the way back, room for one byte per wide character
    // would be too small.
    const std::string utf8 = "\xE6\x97\xA5\xE5\xBF\x97 log";  // two CJK characters, then ASCII
    EXPECT_EQ(Qimo::ToWide(utf8), L"\u65E5\u5FD7 log");
    EXPECT_EQ(Qimo::ToNarrow(L"\u65E5\u5FD7 log"), utf8) << "characters of several bytes are not cut off";
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C.UTF-8");
}

TEST_F(QimoWideTextTest, InvalidTextThrows) {
    if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "C.UTF-8 locale not available";
    // FF and FE never occur in valid UTF-8, and D800 is a lone surrogate with no UTF-8 form. The
    // locale must also be unchanged after a throw.
    ExpectQimoException([] { Qimo::ToWide("\xFF\xFE"); }, "\xFF\xFE", "CAN NOT CONVERT TEXT");
    EXPECT_THROW(Qimo::ToNarrow(std::wstring(1, static_cast<wchar_t>(0xD800))), Qimo::Exception);
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C.UTF-8");
}

TEST(StringListTest, ToStringListCopiesTheFirstEntries) {
    const char* const strings[] = {"a", "", "c d", "unused"};
    EXPECT_THAT(ToStringList(3, strings), ElementsAre("a", "", "c d"));
    // With a count of 0 the array is not read, so a null pointer is accepted.
    EXPECT_THAT(ToStringList(0, nullptr), IsEmpty());
}

TEST(StringListTest, SplitAtSpaces) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    // Each space ends a word, even an empty one, and text left after the last space forms one
    // more. So "a  b " gives three words, with no empty one at the end, and two spaces give two
    // empty words. Tabs and newlines stay inside words.
    const Case cases[] = {
        {"", {}},          {"abc", {"abc"}},         {" ", {""}},         {"a  b ", {"a", "", "b"}},
        {" x", {"", "x"}}, {"a\tb\nc", {"a\tb\nc"}}, {"a b", {"a", "b"}}, {"  ", {"", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitAtSpaces(c.text), c.words) << '"' << c.text << '"';
}
