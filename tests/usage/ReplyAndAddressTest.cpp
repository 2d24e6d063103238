/*
 * Checks, from tables of inputs and expected results, how a server reply is read as a number or as
 * text and how text is made fit for a URL. EscapeUrl keeps the separators of an address, while
 * EscapeQueryValue encodes them. The tests share no state.
 */
#include <gtest/gtest.h>

#include <limits>

#include "usage/ServerReply.h"
#include "usage/UrlEscaping.h"
#include "usage/Utf8.h"

namespace {

TEST(ServerReply, LeadingInteger) {
    // Leading white space and one sign are accepted, then digits up to the first other character,
    // so "3.9" gives 3. Without a digit right after the sign the result is 0, and values too large
    // for int64_t stop at its limits.
    const std::pair<std::string, int64_t> cases[] = {
        {"1", 1},
        {"12abc", 12},
        {" 7", 7},
        {"\n\t 42 ", 42},
        {"0", 0},
        {"-3", -3},
        {"+5", 5},
        {"abc", 0},
        {"", 0},
        {"- 4", 0},
        {"--4", 0},
        {"3.9", 3},
        {"99999999999999999999", std::numeric_limits<int64_t>::max()},
        {"-99999999999999999999", std::numeric_limits<int64_t>::min()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(LeadingInteger(text), value) << text;
}

TEST(ServerReply, TextOnlyWhenValidUtf8) {
    EXPECT_EQ(ReplyText("1 ok \xc3\xa9"), "1 ok \xc3\xa9");
    EXPECT_FALSE(ReplyText("1\xff"));
    EXPECT_EQ(ReplyText(""), "");
}

TEST(Utf8, Validity) {
    const std::pair<std::string, bool> cases[] = {
        {"plain", true},
        {"\xc3\xa9", true},
        {"\xe4\xb8\xad", true},
        {"\xf0\x9f\x98\x80", true},
        {std::string("a\0b", 3), true},
        {"\xc3", false},
        {"\x80", false},
        {"\xc0\xaf", false},
        {"\xe0\x80\xaf", false},
        {"\xed\xa0\x80", false},
        {"\xf4\x90\x80\x80", false},
        {"\xf5\x80\x80\x80", false},
        {"\xe4\xb8", false},
    };
    for (const auto& [bytes, valid] : cases) EXPECT_EQ(IsValidUtf8(bytes), valid) << bytes;
}

TEST(UrlEscaping, AddressKeepsItsStructure) {
    EXPECT_EQ(EscapeUrl("http://stats.example.com/action.ashx"), "http://stats.example.com/action.ashx");
    EXPECT_EQ(EscapeUrl("http://127.0.0.1:8080/a b"), "http://127.0.0.1:8080/a%20b");
    // A percent sign is encoded too, so an address that already holds %20 would come out with
    // %2520.
    EXPECT_EQ(EscapeUrl("http://h/\xc3\xa9%\"<>\\^`{|}"), "http://h/%C3%A9%25%22%3C%3E%5C%5E%60%7B%7C%7D");
}

TEST(UrlEscaping, QueryValueCannotAddParameters) {
    EXPECT_EQ(EscapeQueryValue("1.0.0"), "1.0.0");
    EXPECT_EQ(EscapeQueryValue("Linux-12"), "Linux-12");
    EXPECT_EQ(EscapeQueryValue("1&aid=9#x y/?"), "1%26aid%3D9%23x%20y%2F%3F");
    EXPECT_EQ(EscapeQueryValue(std::string("a\0b", 3)), "a%00b");
}

}  // namespace
