/*
 * Feeds data of varying length through the block cipher in ECB, CBC, OFB or CFB mode. A run goes
 * from CipherInit through a start call and the updates to one final call, with the key set before
 * the first block is processed. The state is in CipherContext: pending collects input until a
 * block can be released, and chain carries the feedback from block to block. Both directions share
 * Update and differ there only in how much is held back and in the block step.
 */
#include "usage/CipherModes.h"

#include <cstring>

#include "usage/Aes.h"

namespace {

constexpr uint32_t kBlock = kAesBlockSize;

// Relies on the mode codes running from 1 to 4 without a gap. The block steps treat whatever is
// not ECB, CBC or OFB as CFB, so this test has to come first.
bool IsKnownMode(int32_t mode) { return mode >= CIPHER_MODE_ECB && mode <= CIPHER_MODE_CFB; }

bool IsPaddedMode(int32_t mode) { return mode == CIPHER_MODE_ECB || mode == CIPHER_MODE_CBC; }

// An empty input may come with a null pointer, which memcpy does not allow even for zero bytes.
void CopyBytes(unsigned char* to, const unsigned char* from, uint32_t count) {
    if (count > 0) std::memcpy(to, from, count);
}

void XorInto(unsigned char* to, const unsigned char* a, const unsigned char* b, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) to[i] = a[i] ^ b[i];
}

using BlockStep = void (*)(CipherContext&, const unsigned char*, unsigned char*);

// Encipher one block from input to output (distinct buffers) in the context's mode.
void EncryptOneBlock(CipherContext& context, const unsigned char* input, unsigned char* output) {
    switch (context.mode) {
        case CIPHER_MODE_ECB:
            CopyBytes(output, input, kBlock);
            AesEncryptBlock(context.key, output);
            break;
        case CIPHER_MODE_CBC:
            XorInto(output, input, context.chain, kBlock);
            AesEncryptBlock(context.key, output);
            CopyBytes(context.chain, output, kBlock);
            break;
        case CIPHER_MODE_OFB:
            AesEncryptBlock(context.key, context.chain);
            XorInto(output, input, context.chain, kBlock);
            break;
        default:  // CFB
            AesEncryptBlock(context.key, context.chain);
            XorInto(context.chain, context.chain, input, kBlock);
            CopyBytes(output, context.chain, kBlock);
            break;
    }
}

// Decipher one block from input to output (distinct buffers) in the context's mode.
void DecryptOneBlock(CipherContext& context, const unsigned char* input, unsigned char* output) {
    if (context.mode == CIPHER_MODE_OFB)
        return EncryptOneBlock(context, input, output);  // the same both ways
    unsigned char cipherBlock[kBlock];
    CopyBytes(cipherBlock, input, kBlock);
    switch (context.mode) {
        case CIPHER_MODE_ECB:
            CopyBytes(output, cipherBlock, kBlock);
            AesDecryptBlock(context.key, output);
            break;
        case CIPHER_MODE_CBC:
            CopyBytes(output, cipherBlock, kBlock);
            AesDecryptBlock(context.key, output);
            XorInto(output, output, context.chain, kBlock);
            CopyBytes(context.chain, cipherBlock, kBlock);
            break;
        default:  // CFB
            // CFB deciphering runs the cipher forwards, as OFB does, so both modes need the
            // schedule from AesSetEncryptKey in this direction too.
            AesEncryptBlock(context.key, context.chain);
            XorInto(output, cipherBlock, context.chain, kBlock);
            CopyBytes(context.chain, cipherBlock, kBlock);
            break;
    }
}

// The update step of both directions. A block is released once more than `keep` bytes are held, so the
// deciphering side (keep 16) always holds the last whole block back.
int Update(CipherContext& context, const unsigned char* input, uint32_t length, unsigned char* output,
           uint32_t& written, uint32_t keep, BlockStep step) {
    if (!IsKnownMode(context.mode)) return CIPHER_ERR_PARAM;
    const uint64_t total = static_cast<uint64_t>(context.pendingLength) + length;
    if (total <= keep) {
        CopyBytes(context.pending + context.pendingLength, input, length);
        context.pendingLength += length;
        written = 0;
        return 0;
    }
    // Output can run ahead of the input: with 5 bytes pending, the first block writes 16 bytes
    // after only 11 were read, so working in place would overwrite unread input.
    if (input == output) return CIPHER_ERR_PARAM;

    // Enciphering 40 bytes with 5 pending: fill is 11, one more block brings in to 27, and 13
    // bytes go to pending, with 32 written. Deciphering 48 bytes with none pending releases 32 and
    // keeps 16, as the last block may hold the padding.
    const uint32_t fill = kBlock - context.pendingLength;
    CopyBytes(context.pending + context.pendingLength, input, fill);
    step(context, context.pending, output);
    uint32_t out = kBlock;
    uint32_t in = fill;
    while (length - in > keep) {
        step(context, input + in, output + out);
        in += kBlock;
        out += kBlock;
    }
    context.pendingLength = length - in;
    CopyBytes(context.pending, input + in, context.pendingLength);
    written = out;
    return 0;
}

// The stream modes' last step: the pending bytes XOR the next key stream block, no padding.
void FinishStream(CipherContext& context, unsigned char* output, uint32_t& written) {
    AesEncryptBlock(context.key, context.chain);
    XorInto(output, context.pending, context.chain, context.pendingLength);
    written = context.pendingLength;
}

// Restores chain from iv, which the block steps leave untouched, so a context can start another
// run with the same key and IV.
void LoadChain(CipherContext& context) {
    context.pendingLength = 0;
    if (context.mode != CIPHER_MODE_ECB) CopyBytes(context.chain, context.iv, kBlock);
}

}  // namespace

void CipherInit(int32_t mode, int32_t padding, const unsigned char* iv, CipherContext& context) {
    context.mode = mode;
    context.padding = padding;
    if (iv)
        CopyBytes(context.iv, iv, kBlock);
    else
        std::memset(context.iv, 0, kBlock);
}

int CipherEncryptStart(CipherContext& context) {
    LoadChain(context);
    return 0;
}

int CipherDecryptStart(CipherContext& context) {
    LoadChain(context);
    return 0;
}

int CipherEncryptUpdate(CipherContext& context, const unsigned char* input, uint32_t length,
                        unsigned char* output, uint32_t& written) {
    return Update(context, input, length, output, written, kBlock - 1, EncryptOneBlock);
}

int CipherDecryptUpdate(CipherContext& context, const unsigned char* input, uint32_t length,
                        unsigned char* output, uint32_t& written) {
    return Update(context, input, length, output, written, kBlock, DecryptOneBlock);
}

int CipherEncryptFinal(CipherContext& context, unsigned char* output, uint32_t& written) {
    if (!IsKnownMode(context.mode)) return CIPHER_ERR_PARAM;
    if (!IsPaddedMode(context.mode)) {
        FinishStream(context, output, written);
        return 0;
    }
    // The result is either a pad length from 0 to 16 or an error code, and the codes all lie above
    // 4096, so comparing with the block size separates the two.
    const int padLength = CipherAddPadding(context.pending, context.pendingLength, context.padding);
    if (padLength > static_cast<int>(kBlock)) return padLength;
    written = 0;
    if (padLength == 0) return 0;
    EncryptOneBlock(context, context.pending, output);
    written = kBlock;
    return 0;
}

int CipherDecryptFinal(CipherContext& context, unsigned char* output, uint32_t& written) {
    if (!IsKnownMode(context.mode)) return CIPHER_ERR_PARAM;
    if (!IsPaddedMode(context.mode)) {
        FinishStream(context, output, written);
        return 0;
    }
    if (context.pendingLength == 0) {
        written = 0;
        return 0;
    }
    if (context.pendingLength != kBlock) return CIPHER_ERR_BLOCKLEN;
    // Writes all 16 bytes, padding included, so output needs room for a full block even when
    // written ends up smaller.
    DecryptOneBlock(context, context.pending, output);
    const int padLength = CipherCheckPadding(output, context.padding);
    if (padLength > static_cast<int>(kBlock)) return padLength;
    written = kBlock - static_cast<uint32_t>(padLength);
    return 0;
}

int CipherAddPadding(unsigned char* block, uint32_t count, int32_t padding) {
    if (padding == CIPHER_PAD_NONE) return count == 0 ? 0 : CIPHER_ERR_PARTIAL;
    if (padding != CIPHER_PAD_PKCS7) return CIPHER_ERR_PARAM;
    // With 5 bytes held, 11 bytes of value 11 follow. At a block boundary count is 0 and a whole
    // block of 16s is added, so PKCS#7 data always has padding to remove.
    const uint32_t padLength = kBlock - count;
    std::memset(block + count, static_cast<int>(padLength), padLength);
    return static_cast<int>(padLength);
}

int CipherCheckPadding(const unsigned char* block, int32_t padding) {
    if (padding == CIPHER_PAD_NONE) return 0;
    if (padding != CIPHER_PAD_PKCS7) return CIPHER_ERR_PARAM;
    const unsigned padLength = block[kBlock - 1];
    // Has to come before the loop, as kBlock - padLength would wrap for a larger value. A last
    // byte of 3 then requires bytes 13 to 15 all to be 3, and the caller keeps 13 bytes.
    if (padLength == 0 || padLength > kBlock) return CIPHER_ERR_PADDING;
    for (unsigned i = kBlock - padLength; i < kBlock; ++i)
        if (block[i] != padLength) return CIPHER_ERR_PADDING;
    return static_cast<int>(padLength);
}
