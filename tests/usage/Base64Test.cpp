/*
 * Checks the Base64 encoder and decoder against the RFC 4648 vectors and OpenSSL, then pins down
 * how malformed text is decoded. The helpers pass explicit sizes, so NUL bytes travel like any
 * other. Decoding signals no error: it stops at the first character it cannot use and returns the
 * bytes completed up to there.
 */
#include "usage/Base64.h"

#include <gtest/gtest.h>

#include <random>

#include "common/OpenSslOracle.h"

using ormilo::test::Bytes;

namespace {

std::string Encode(const std::string& bytes) {
    return Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<uint32_t>(bytes.size()));
}

std::string Decode(const std::string& text) {
    return Base64Decode(text.data(), static_cast<int32_t>(text.size()));
}

TEST(Base64, Rfc4648Vectors) {
    const std::pair<std::string, std::string> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(Encode(plain), coded) << plain;
        EXPECT_EQ(Decode(coded), plain) << coded;
    }
}

TEST(Base64, EncodingMatchesOpenSslOnRandomBuffers) {
    std::mt19937 random(7);
    for (size_t length = 0; length < 200; ++length) {
        Bytes bytes(length);
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
        const std::string coded = Base64Encode(bytes.data(), static_cast<uint32_t>(length));
        ASSERT_EQ(coded, ormilo::test::OpenSslBase64Encode(bytes)) << length;
        // Each started group of 3 bytes takes 4 characters, with no line breaks added: 4 bytes
        // give 4 * (6 / 3) = 8.
        ASSERT_EQ(coded.size(), 4 * ((length + 2) / 3));
        ASSERT_EQ(Decode(coded), std::string(bytes.begin(), bytes.end())) << length;
    }
}

TEST(Base64, ReportSizedCipherTextGives236Characters) {
    // 176 is 58 * 3 + 2, so 59 groups give 236 characters, and the two bytes in the last group
    // leave exactly one fill character.
    const std::string coded = Encode(std::string(176, '\x5a'));
    ASSERT_EQ(coded.size(), 236u);
    EXPECT_EQ(coded.back(), '=');
    EXPECT_NE(coded[234], '=');
}

TEST(Base64, DecodingStopsAtFillLineBreakAndForeignCharacters) {
    // 57 bytes are 19 full groups, so the 76 characters carry no fill and only the line break can
    // end that text.
    const std::string text76 = Encode(std::string(57, 'q'));
    ASSERT_EQ(text76.size(), 76u);
    // After the last full group, two leftover characters give one byte and three give two. The NUL
    // case states its length of 8, because the string would otherwise end at the NUL.
    const std::pair<std::string, std::string> cases[] = {
        {text76 + "\n" + Encode("more"), std::string(57, 'q')},  // a line break ends the text
        {"Zm9v*mFy", "foo"},                 // fifth character outside the alphabet: the first group only
        {"Zm9vYm*y", "foob"},                // seventh: one more byte from the two characters before it
        {"Zm9vY", "foo"},                    // a single character after the last group gives nothing
        {"Zm9v=Ym", "foo"},                  // "=" stops the reading
        {std::string("Zm\0vYmFy", 8), "f"},  // NUL after two characters: one byte
        {"Zm9 v", "fo"},                     // a blank after three characters: two bytes
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Decode(text), expected) << text;
}

TEST(Base64, DecodingReadsAtMostTheGivenLength) {
    EXPECT_EQ(Base64Decode("Zm9vYmFy", 4), "foo");
    EXPECT_EQ(Base64Decode("Zm9vYmFy", 0), "");
    // The length is signed, and a negative one counts as empty text.
    EXPECT_EQ(Base64Decode("Zm9vYmFy", -5), "");
}

}  // namespace
