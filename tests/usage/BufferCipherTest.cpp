/*
 * Checks whole-buffer encryption and decryption against OpenSSL's AES-128 in ECB mode with PKCS#7
 * padding. The Encrypt and Decrypt helpers start with an empty output and a length of -7, so a
 * failing call made through them also proves that neither was touched. The other tests cover the
 * edges: empty input, the bytes behind the plain text, refused lengths and an IV without effect.
 */
#include "usage/BufferCipher.h"

#include <gtest/gtest.h>

#include <random>

#include "common/OpenSslOracle.h"

using ormilo::test::Bytes;
using ormilo::test::FromHex;

namespace {

const Bytes kKey = FromHex("8a1f4c27d03e9b5566e2710fa4c3b819");
const Bytes kIv = FromHex("0f0e0d0c0b0a09080706050403020100");

Bytes RandomBytes(size_t length, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(length);
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
    return bytes;
}

// The key is a parameter so that a test can pass null. An empty optional stands for any non-zero
// code.
std::optional<Bytes> Encrypt(const Bytes& plain, const unsigned char* key = kKey.data()) {
    CipherBuffer output;
    int32_t length = -7;
    if (EncryptBuffer(plain.data(), static_cast<uint32_t>(plain.size()), output, length, key, kIv.data()) !=
        0) {
        EXPECT_FALSE(output);
        EXPECT_EQ(length, -7);
        return std::nullopt;
    }
    return Bytes(output.get(), output.get() + length);
}

std::optional<Bytes> Decrypt(const Bytes& cipher) {
    CipherBuffer output;
    int32_t length = -7;
    if (DecryptBuffer(cipher.data(), static_cast<uint32_t>(cipher.size()), output, length, kKey.data(),
                      kIv.data()) != 0) {
        EXPECT_FALSE(output);
        EXPECT_EQ(length, -7);
        return std::nullopt;
    }
    return Bytes(output.get(), output.get() + length);
}

TEST(BufferCipher, EncryptionMatchesOpenSslAes128EcbPkcs7From0To300Bytes) {
    for (size_t length = 0; length <= 300; ++length) {
        const Bytes plain = RandomBytes(length, static_cast<unsigned>(length));
        const std::optional<Bytes> cipher = Encrypt(plain);
        ASSERT_TRUE(cipher) << length;
        // Padding adds 1 to 16 bytes, so whole blocks still grow by one: 15 bytes give 16, and 16
        // give 32.
        ASSERT_EQ(cipher->size(), 16 * (length / 16 + 1));
        ASSERT_EQ(*cipher, *ormilo::test::OpenSslCipher(EVP_aes_128_ecb(), true, kKey, {}, plain, true))
            << length;
        ASSERT_EQ(Decrypt(*cipher), plain) << length;
    }
}

TEST(BufferCipher, DecryptionOfOpenSslOutput) {
    for (const size_t length : {0u, 1u, 15u, 16u, 17u, 160u, 175u, 176u}) {
        const Bytes plain = RandomBytes(length, 99);
        const Bytes cipher = *ormilo::test::OpenSslCipher(EVP_aes_128_ecb(), true, kKey, {}, plain, true);
        EXPECT_EQ(Decrypt(cipher), plain) << length;
    }
}

TEST(BufferCipher, EmptyInputGivesOneBlockOfPadding) {
    const std::optional<Bytes> cipher = Encrypt({});
    ASSERT_TRUE(cipher);
    // OpenSSL deciphers with padding off here, which keeps the sixteen padding bytes of value 16
    // visible.
    EXPECT_EQ(*ormilo::test::OpenSslCipher(EVP_aes_128_ecb(), false, kKey, {}, *cipher, false),
              Bytes(16, 0x10));
    // Empty cipher text is accepted as empty plain text, although encryption gives at least one
    // block.
    EXPECT_EQ(Decrypt({}), Bytes());
}

TEST(BufferCipher, PaddingStaysBehindThePlainText) {
    const Bytes cipher = *Encrypt(ormilo::test::ToBytes("abc"));
    CipherBuffer output;
    int32_t length = 0;
    ASSERT_EQ(DecryptBuffer(cipher.data(), 16, output, length, kKey.data(), kIv.data()), 0);
    ASSERT_EQ(length, 3);
    // Only the length marks the end of the text: 3 bytes, then 16 - 3 = 13 padding bytes of value
    // 13 still in the buffer.
    EXPECT_EQ(output[3], 13);
    EXPECT_EQ(output[15], 13);
}

TEST(BufferCipher, FailuresGiveMinusOneAndLeaveTheOutputsUntouched) {
    EXPECT_FALSE(Encrypt(Bytes(5), nullptr));
    EXPECT_FALSE(Decrypt(Bytes(20)));  // not whole blocks
    EXPECT_FALSE(Decrypt(Bytes(7)));
    // Sixteen zero bytes enciphered without padding decipher to a block ending in 0, outside the
    // valid padding lengths of 1 to 16.
    const Bytes badPadding =
        *ormilo::test::OpenSslCipher(EVP_aes_128_ecb(), true, kKey, {}, Bytes(16, 0), false);
    EXPECT_FALSE(Decrypt(badPadding));
}

TEST(BufferCipher, LengthsWhoseBuffersExceed32BitsAreRefusedBeforeReading) {
    const unsigned char small[16] = {};
    CipherBuffer output;
    int32_t length = -7;
    // The claimed lengths go far beyond the 16 real bytes, so the refusal has to come before any
    // read. Here the padded size would be 16 * (0x7FFFFFF4 / 16 + 1) = 0x80000000, one above the
    // largest int32_t.
    EXPECT_EQ(EncryptBuffer(small, 0x7FFFFFF4u, output, length, kKey.data(), kIv.data()), -1);
    EXPECT_EQ(EncryptBuffer(small, 0xFFFFFFFFu, output, length, kKey.data(), kIv.data()), -1);
    EXPECT_EQ(DecryptBuffer(small, 0x7FFFFFFEu, output, length, kKey.data(), kIv.data()), -1);
    // This length is a multiple of 16, so it is the size that must be refused, not a broken block.
    EXPECT_EQ(DecryptBuffer(small, 0xFFFFFFF0u, output, length, kKey.data(), kIv.data()), -1);
    EXPECT_FALSE(output);
    EXPECT_EQ(length, -7);
}

TEST(BufferCipher, TheIvDoesNotChangeEcb) {
    const Bytes plain = RandomBytes(40, 5);
    CipherBuffer a, b;
    int32_t lengthA = 0, lengthB = 0;
    ASSERT_EQ(EncryptBuffer(plain.data(), 40, a, lengthA, kKey.data(), nullptr), 0);
    ASSERT_EQ(EncryptBuffer(plain.data(), 40, b, lengthB, kKey.data(), kIv.data()), 0);
    ASSERT_EQ(lengthA, lengthB);
    EXPECT_EQ(Bytes(a.get(), a.get() + lengthA), Bytes(b.get(), b.get() + lengthB));
}

}  // namespace
