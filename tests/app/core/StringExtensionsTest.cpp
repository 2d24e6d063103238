/*
 * Checks the application's md5 text against OpenSSL and one published digest, including its
 * handling of a NUL.
 */
#include "OpenSslMd5.h"
#include "core/StringExtensions.h"

#include <gtest/gtest.h>

namespace {

TEST(Md5, MatchesOpenSslOnTheUtf8Bytes) {
    for (const char* text : {"", "abc", "0:0:0:0:0:0", "0:28:66:10:255:5", "中文 text", "message digest"}) {
        const QString digest = md5(QString::fromUtf8(text));
        EXPECT_EQ(digest.toStdString(), OpenSslMd5Hex(text)) << text;
        EXPECT_EQ(digest.size(), 32);
    }
}

TEST(Md5, StopsAtTheFirstNul) {
    // Everything from the NUL on is ignored, so the digest must equal that of "abc".
    const QString withNul = QStringLiteral("abc") + QChar(0) + QStringLiteral("def");
    EXPECT_EQ(md5(withNul).toStdString(), OpenSslMd5Hex("abc"));
}

TEST(Md5, IsLowerCaseHexadecimal) {
    // The RFC 1321 test value, independent of the OpenSSL helper.
    EXPECT_EQ(md5(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
}

}  // namespace
