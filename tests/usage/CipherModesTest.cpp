/*
 * Checks the piecewise cipher interface in ECB, CBC, OFB and CFB. A run goes through CipherInit,
 * key set-up, a start call, any number of updates and one final call, while the context keeps
 * mode, padding and unfinished input between them. SetUpRun covers the steps up to the start and
 * RunCipher a whole run, whose output is compared with OpenSSL. Other tests drive a context by
 * hand to see what a single call writes, holds back or refuses.
 */
#include "usage/CipherModes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "usage/Aes.h"
#include "common/OpenSslOracle.h"

using ormilo::test::Bytes;

namespace {

struct RunResult {
    int code = 0;
    // Cut to the bytes written once the final call is reached; after a failed update it keeps its
    // full working size, so look at code first.
    Bytes output;
};

Bytes RandomBytes(size_t length, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(length);
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
    return bytes;
}

// Returns void because the ASSERT macros need it. A failed assertion leaves only this helper, and
// the calling test goes on.
void SetUpRun(bool encrypt, int32_t mode, int32_t padding, const Bytes& key, const Bytes& iv,
              CipherContext& context) {
    CipherInit(mode, padding, iv.empty() ? nullptr : iv.data(), context);
    // OFB and CFB make their key stream by enciphering in both directions, so deciphering needs
    // the encryption schedule too. The decryption schedule would give another key stream and the
    // text would not come back.
    const bool encryptSchedule = encrypt || mode == CIPHER_MODE_OFB || mode == CIPHER_MODE_CFB;
    const auto length = static_cast<uint32_t>(key.size());
    ASSERT_EQ(encryptSchedule ? AesSetEncryptKey(key.data(), length, context)
                              : AesSetDecryptKey(key.data(), length, context),
              0);
    ASSERT_EQ(encrypt ? CipherEncryptStart(context) : CipherDecryptStart(context), 0);
}

// One whole run over input, fed in pieces of the given sizes (cycled), the rest in one last piece.
RunResult RunCipher(bool encrypt, int32_t mode, int32_t padding, const Bytes& key, const Bytes& iv,
                    const Bytes& input, const std::vector<size_t>& pieces = {}) {
    CipherContext context{};
    SetUpRun(encrypt, mode, padding, key, iv, context);
    RunResult result;
    // The spare bytes leave room for the final call, which can add a whole block of padding.
    result.output.resize(input.size() + 32);
    size_t in = 0;
    size_t out = 0;
    // Empty input skips the loop and goes straight to the final call. Input and output positions
    // move separately, since a block mode can write more or less than it takes: with 9 bytes held,
    // 7 more release 16.
    for (size_t p = 0; in < input.size(); ++p) {
        const size_t piece =
            pieces.empty() ? input.size() - in : std::min(pieces[p % pieces.size()], input.size() - in);
        uint32_t written = 0;
        const auto update = encrypt ? CipherEncryptUpdate : CipherDecryptUpdate;
        result.code = update(context, input.data() + in, static_cast<uint32_t>(piece),
                             result.output.data() + out, written);
        if (result.code != 0) return result;
        in += piece;
        out += written;
    }
    uint32_t written = 0;
    result.code = encrypt ? CipherEncryptFinal(context, result.output.data() + out, written)
                          : CipherDecryptFinal(context, result.output.data() + out, written);
    result.output.resize(out + written);
    return result;
}

const EVP_CIPHER* OpenSslMode(int32_t mode, size_t keyLength) {
    const int index = keyLength == 16 ? 0 : keyLength == 24 ? 1 : 2;
    // The rows follow the mode numbers 1 to 4, hence mode - 1 below; a change of order on either
    // side would compare against the wrong cipher. CFB here feeds back full 16-byte blocks.
    const EVP_CIPHER* ciphers[4][3] = {
        {EVP_aes_128_ecb(), EVP_aes_192_ecb(), EVP_aes_256_ecb()},
        {EVP_aes_128_cbc(), EVP_aes_192_cbc(), EVP_aes_256_cbc()},
        {EVP_aes_128_ofb(), EVP_aes_192_ofb(), EVP_aes_256_ofb()},
        {EVP_aes_128_cfb128(), EVP_aes_192_cfb128(), EVP_aes_256_cfb128()},
    };
    return ciphers[mode - 1][index];
}

TEST(CipherModes, EveryModeMatchesOpenSslWholeAndInUnevenPieces) {
    const Bytes iv = RandomBytes(16, 3);
    // One whole piece, pieces that straddle blocks, single bytes, exact blocks, and a piece longer
    // than two blocks.
    const std::vector<std::vector<size_t>> feeds = {{}, {5, 20, 7}, {1}, {16}, {33, 2}};
    for (int32_t mode = CIPHER_MODE_ECB; mode <= CIPHER_MODE_CFB; ++mode) {
        // The runs below ask for PKCS#7 in all four modes, so the stream modes have to ignore it
        // to match OpenSSL.
        const bool padded = mode == CIPHER_MODE_ECB || mode == CIPHER_MODE_CBC;
        for (const size_t keyLength : {16u, 24u, 32u}) {
            const Bytes key = RandomBytes(keyLength, static_cast<unsigned>(keyLength));
            for (const size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 100u}) {
                const Bytes plain = RandomBytes(length, static_cast<unsigned>(length + 100));
                const Bytes expected =
                    *ormilo::test::OpenSslCipher(OpenSslMode(mode, keyLength), true, key, iv, plain, padded);
                for (const auto& feed : feeds) {
                    SCOPED_TRACE(testing::Message() << "mode " << mode << " key " << keyLength << " length "
                                                    << length << " pieces " << feed.size());
                    const RunResult cipher = RunCipher(true, mode, CIPHER_PAD_PKCS7, key, iv, plain, feed);
                    ASSERT_EQ(cipher.code, 0);
                    ASSERT_EQ(cipher.output, expected);
                    const RunResult back = RunCipher(false, mode, CIPHER_PAD_PKCS7, key, iv, expected, feed);
                    ASSERT_EQ(back.code, 0);
                    ASSERT_EQ(back.output, plain);
                }
            }
        }
    }
}

TEST(CipherModes, UnpaddedBlockModesMatchOpenSslOnWholeBlocks) {
    const Bytes key = RandomBytes(16, 1);
    const Bytes iv = RandomBytes(16, 2);
    const Bytes plain = RandomBytes(48, 4);
    for (const int32_t mode : {CIPHER_MODE_ECB, CIPHER_MODE_CBC}) {
        const Bytes expected =
            *ormilo::test::OpenSslCipher(OpenSslMode(mode, 16), true, key, iv, plain, false);
        // 48 bytes are three whole blocks, but pieces of 7 do not line up with them, so blocks
        // must be joined across updates.
        const RunResult cipher = RunCipher(true, mode, CIPHER_PAD_NONE, key, iv, plain, {7});
        ASSERT_EQ(cipher.code, 0);
        EXPECT_EQ(cipher.output, expected);
        const RunResult back = RunCipher(false, mode, CIPHER_PAD_NONE, key, iv, expected, {9});
        ASSERT_EQ(back.code, 0);
        EXPECT_EQ(back.output, plain);
    }
}

TEST(CipherModes, PiecesWriteWholeBlocksOnlyAndMatchOneUpdate) {
    const Bytes key = RandomBytes(16, 5);
    const Bytes plain = RandomBytes(32, 6);
    CipherContext whole{};
    SetUpRun(true, CIPHER_MODE_CBC, CIPHER_PAD_PKCS7, key, {}, whole);
    Bytes expected(32);
    uint32_t written = 0;
    ASSERT_EQ(CipherEncryptUpdate(whole, plain.data(), 32, expected.data(), written), 0);
    ASSERT_EQ(written, 32u);

    CipherContext pieces{};
    SetUpRun(true, CIPHER_MODE_CBC, CIPHER_PAD_PKCS7, key, {}, pieces);
    Bytes output(48);
    const uint32_t sizes[] = {5, 20, 7};
    // 5 bytes fill no block, 5 + 20 = 25 give one and leave 9, and 9 + 7 = 16 give the second.
    // Enciphering releases a block as soon as it is full.
    const uint32_t writes[] = {0, 16, 16};
    uint32_t in = 0, out = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(CipherEncryptUpdate(pieces, plain.data() + in, sizes[i], output.data() + out, written), 0);
        EXPECT_EQ(written, writes[i]);
        in += sizes[i];
        out += written;
    }
    output.resize(out);
    EXPECT_EQ(output, expected);
}

TEST(CipherModes, DecipheringHoldsTheLastWholeBlockBack) {
    const Bytes key = RandomBytes(16, 7);
    CipherContext context{};
    SetUpRun(false, CIPHER_MODE_ECB, CIPHER_PAD_PKCS7, key, {}, context);
    const Bytes cipher = RandomBytes(32, 8);
    Bytes output(48);
    uint32_t written = 0;
    // An update cannot know whether more input follows, and padding must be taken off the last
    // block, so a full block waits for further input or the final call. Random cipher text will
    // do, because updates do not judge the padding.
    ASSERT_EQ(CipherDecryptUpdate(context, cipher.data(), 16, output.data(), written), 0);
    EXPECT_EQ(written, 0u);
    ASSERT_EQ(CipherDecryptUpdate(context, cipher.data() + 16, 16, output.data(), written), 0);
    EXPECT_EQ(written, 16u);
    EXPECT_EQ(context.pendingLength, 16u);
}

TEST(CipherModes, StreamModesGiveAsManyBytesAsTheyTake) {
    const Bytes key = RandomBytes(16, 9);
    for (const int32_t mode : {CIPHER_MODE_OFB, CIPHER_MODE_CFB})
        for (const size_t length : {0u, 3u, 16u, 21u})
            EXPECT_EQ(RunCipher(true, mode, CIPHER_PAD_PKCS7, key, {}, RandomBytes(length, 1)).output.size(),
                      length);
}

TEST(CipherModes, ParameterErrors) {
    const Bytes key = RandomBytes(16, 10);
    unsigned char buffer[64] = {};
    uint32_t written = 0;
    for (const int32_t mode : {0, 5, -1}) {
        CipherContext context{};
        SetUpRun(true, CIPHER_MODE_ECB, CIPHER_PAD_PKCS7, key, {}, context);
        // The mode is spoiled after a valid set-up, so each of the four calls has to check it for
        // itself.
        context.mode = mode;
        EXPECT_EQ(CipherEncryptUpdate(context, buffer, 3, buffer + 32, written), CIPHER_ERR_PARAM);
        EXPECT_EQ(CipherDecryptUpdate(context, buffer, 3, buffer + 32, written), CIPHER_ERR_PARAM);
        EXPECT_EQ(CipherEncryptFinal(context, buffer, written), CIPHER_ERR_PARAM);
        EXPECT_EQ(CipherDecryptFinal(context, buffer, written), CIPHER_ERR_PARAM);
    }
    CipherContext context{};
    SetUpRun(true, CIPHER_MODE_ECB, CIPHER_PAD_PKCS7, key, {}, context);
    EXPECT_EQ(CipherEncryptUpdate(context, buffer, 10, buffer, written),
              0);  // in place while nothing is written
    // 10 held bytes and 10 new ones make 20, enough to write a block of 16 over the call's own
    // input, so the overlap is now refused.
    EXPECT_EQ(CipherEncryptUpdate(context, buffer, 10, buffer, written), CIPHER_ERR_PARAM);

    context.padding = 3;
    EXPECT_EQ(CipherEncryptFinal(context, buffer + 32, written), CIPHER_ERR_PARAM);
}

TEST(CipherModes, UnpaddedEncipheringEndingInsideABlockFails) {
    const Bytes key = RandomBytes(16, 11);
    // Both lengths end 3 bytes into a block (19 - 16 = 3), and without padding nothing can fill
    // it. Empty input leaves nothing over and succeeds.
    EXPECT_EQ(RunCipher(true, CIPHER_MODE_ECB, CIPHER_PAD_NONE, key, {}, Bytes(3)).code, CIPHER_ERR_PARTIAL);
    EXPECT_EQ(RunCipher(true, CIPHER_MODE_CBC, CIPHER_PAD_NONE, key, {}, Bytes(19)).code, CIPHER_ERR_PARTIAL);
    const RunResult empty = RunCipher(true, CIPHER_MODE_ECB, CIPHER_PAD_NONE, key, {}, Bytes());
    EXPECT_EQ(empty.code, 0);
    EXPECT_TRUE(empty.output.empty());
}

TEST(CipherModes, DecipheringEndingInsideABlockFails) {
    const Bytes key = RandomBytes(16, 12);
    // 20 is one block and 4 bytes, 47 two blocks and 15. The length error has to come ahead of a
    // padding error, as there is no complete last block to check.
    for (const size_t length : {8u, 20u, 47u})
        EXPECT_EQ(RunCipher(false, CIPHER_MODE_ECB, CIPHER_PAD_PKCS7, key, {}, Bytes(length)).code,
                  CIPHER_ERR_BLOCKLEN);
}

TEST(CipherModes, InvalidPkcs7PaddingIsRefused) {
    const Bytes key = RandomBytes(16, 13);
    // The valid block is 13 bytes of text and three of value 3. Each variant breaks one rule: 0
    // and 17 lie outside 1 to 16, and in notAllN the last byte claims 3 while byte 13 holds 2.
    Bytes valid(16, 0x41);
    valid[15] = 0x03;
    valid[14] = 0x03;
    valid[13] = 0x03;
    Bytes lastZero = valid, last17 = valid, notAllN = valid;
    lastZero[15] = 0x00;
    last17[15] = 0x11;
    notAllN[13] = 0x02;
    for (const Bytes& block : {lastZero, last17, notAllN}) {
        // Enciphering without padding takes the block as it stands; PKCS#7 would append a correct
        // block behind the broken one.
        const Bytes cipher = RunCipher(true, CIPHER_MODE_ECB, CIPHER_PAD_NONE, key, {}, block).output;
        EXPECT_EQ(RunCipher(false, CIPHER_MODE_ECB, CIPHER_PAD_PKCS7, key, {}, cipher).code,
                  CIPHER_ERR_PADDING);
    }
    // The unchanged block takes the same path and succeeds, so the failures above come from the
    // altered bytes alone.
    const Bytes cipher = RunCipher(true, CIPHER_MODE_ECB, CIPHER_PAD_NONE, key, {}, valid).output;
    const RunResult back = RunCipher(false, CIPHER_MODE_ECB, CIPHER_PAD_PKCS7, key, {}, cipher);
    EXPECT_EQ(back.code, 0);
    EXPECT_EQ(back.output, Bytes(13, 0x41));
}

TEST(CipherModes, PaddingHelpers) {
    // The calls share this block, so their order matters: the check further down reads the three
    // bytes of value 3 left by the second call, which the later add calls must not disturb.
    unsigned char block[16] = {};
    EXPECT_EQ(CipherAddPadding(block, 0, CIPHER_PAD_PKCS7), 16);
    EXPECT_EQ(block[0], 16);
    EXPECT_EQ(CipherAddPadding(block, 13, CIPHER_PAD_PKCS7), 3);
    EXPECT_EQ(block[13], 3);
    EXPECT_EQ(block[15], 3);
    EXPECT_EQ(CipherAddPadding(block, 0, CIPHER_PAD_NONE), 0);
    EXPECT_EQ(CipherAddPadding(block, 3, CIPHER_PAD_NONE), CIPHER_ERR_PARTIAL);
    EXPECT_EQ(CipherAddPadding(block, 3, 7), CIPHER_ERR_PARAM);
    EXPECT_EQ(CipherCheckPadding(block, CIPHER_PAD_PKCS7), 3);
    EXPECT_EQ(CipherCheckPadding(block, CIPHER_PAD_NONE), 0);
    // 0 is not the value for "no padding", so a padding left at zero is refused.
    EXPECT_EQ(CipherCheckPadding(block, 0), CIPHER_ERR_PARAM);
}

}  // namespace
