/*
 * Checks AES key set-up and the single-block routines against published vectors, OpenSSL and their
 * own inverse. Two helpers take a block through one fresh context: key schedule first, then 16
 * bytes changed in place. The other tests look at set-up itself: the lengths it takes, what it
 * leaves in the context, and whether results depend on threads or on an earlier key.
 */
#include "usage/Aes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "common/OpenSslOracle.h"

using ormilo::test::Bytes;
using ormilo::test::FromHex;

namespace {

// The block comes in by value, so the in-place cipher leaves the caller's bytes as they were.
// EXPECT_EQ does not return, so the block is still processed after a refused key.
Bytes EncryptWith(const Bytes& key, Bytes block) {
    CipherContext context{};
    EXPECT_EQ(AesSetEncryptKey(key.data(), static_cast<uint32_t>(key.size()), context), 0);
    AesEncryptBlock(context.key, block.data());
    return block;
}

Bytes DecryptWith(const Bytes& key, Bytes block) {
    CipherContext context{};
    EXPECT_EQ(AesSetDecryptKey(key.data(), static_cast<uint32_t>(key.size()), context), 0);
    AesDecryptBlock(context.key, block.data());
    return block;
}

// A length other than 16 or 24 falls through to AES-256.
const EVP_CIPHER* OpenSslEcb(size_t keyLength) {
    return keyLength == 16 ? EVP_aes_128_ecb() : keyLength == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
}

TEST(Aes, Fips197AppendixVectors) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } vectors[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& vector : vectors) {
        EXPECT_EQ(EncryptWith(FromHex(vector.key), FromHex(vector.plain)), FromHex(vector.cipher))
            << vector.key;
        EXPECT_EQ(DecryptWith(FromHex(vector.key), FromHex(vector.cipher)), FromHex(vector.plain))
            << vector.key;
    }
}

TEST(Aes, RandomKeysAndBlocksMatchOpenSslAndRoundTrip) {
    std::mt19937 random(11);
    for (const size_t keyLength : {16u, 24u, 32u}) {
        for (int round = 0; round < 50; ++round) {
            Bytes key(keyLength), block(16);
            for (unsigned char& byte : key) byte = static_cast<unsigned char>(random());
            for (unsigned char& byte : block) byte = static_cast<unsigned char>(random());
            const Bytes cipher = EncryptWith(key, block);
            // Padding is off so that OpenSSL returns just the one block; with padding, 16 bytes
            // would become 32.
            ASSERT_EQ(cipher,
                      *ormilo::test::OpenSslCipher(OpenSslEcb(keyLength), true, key, {}, block, false));
            ASSERT_EQ(DecryptWith(key, cipher), block);
        }
    }
}

TEST(Aes, KeyLengthsOtherThan16_24_32BytesAreRefusedLeavingTheContextUnchanged) {
    // The buffer has 128 bytes, so even the longest refused length stays inside it. 128 is also
    // the smallest AES key size in bits, which must not pass as a byte count.
    const Bytes key(128, 0x42);
    for (const uint32_t length : {0u, 15u, 17u, 20u, 128u}) {
        CipherContext context{};
        // A valid set-up stores 4, 6 or 8 here, so a surviving 77 shows that neither call wrote
        // the field before refusing.
        context.key.nk = 77;
        EXPECT_EQ(AesSetEncryptKey(key.data(), length, context), CIPHER_ERR_KEYLEN) << length;
        EXPECT_EQ(AesSetDecryptKey(key.data(), length, context), CIPHER_ERR_KEYLEN) << length;
        EXPECT_EQ(context.key.nk, 77);
    }
}

TEST(Aes, KeySetUpStoresWordCount) {
    const Bytes key(32, 1);
    for (const uint32_t length : {16u, 24u, 32u}) {
        CipherContext context{};
        ASSERT_EQ(AesSetEncryptKey(key.data(), length, context), 0);
        EXPECT_EQ(context.key.nk, static_cast<int32_t>(length / 4));
    }
}

// Run alone (each test is its own process), this is the first key set-up of the process, on many threads.
TEST(Aes, ConcurrentFirstKeySetUpsAgree) {
    const Bytes key = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
    // The vector has its full size before a thread starts, so the references stay valid and each
    // thread writes its own element. Results are read only after the joins.
    std::vector<Bytes> results(8);
    std::vector<std::thread> threads;
    for (Bytes& result : results) threads.emplace_back([&] { result = EncryptWith(key, plain); });
    for (std::thread& thread : threads) thread.join();
    for (const Bytes& result : results) EXPECT_EQ(result, FromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

TEST(Aes, SecondKeyGivesTheSameResultsAsAFreshProcess) {
    // The result is dropped: this call only makes sure that a different key was set up first.
    EncryptWith(FromHex("2b7e151628aed2a6abf7158809cf4f3c"), Bytes(16, 0));
    EXPECT_EQ(
        EncryptWith(FromHex("000102030405060708090a0b0c0d0e0f"), FromHex("00112233445566778899aabbccddeeff")),
        FromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

}  // namespace
