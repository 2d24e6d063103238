// The state of one enciphering or deciphering run of the block cipher mode layer, and its codes.
#pragma once

#include <cstdint>

#include "usage/AesKey.h"

// Modes of operation (CipherContext::mode).
inline constexpr int32_t CIPHER_MODE_ECB = 1;
inline constexpr int32_t CIPHER_MODE_CBC = 2;
inline constexpr int32_t CIPHER_MODE_OFB = 3;
inline constexpr int32_t CIPHER_MODE_CFB = 4;

// Padding kinds (CipherContext::padding), used by ECB and CBC only.
inline constexpr int32_t CIPHER_PAD_NONE = 1;
inline constexpr int32_t CIPHER_PAD_PKCS7 = 2;

// Result codes; 0 is success.
inline constexpr int CIPHER_ERR_PARAM = 4097;     // bad mode or padding kind, or input and output the same
inline constexpr int CIPHER_ERR_KEYLEN = 4098;    // key length other than 16, 24 or 32 bytes
inline constexpr int CIPHER_ERR_PADDING = 4099;   // deciphered PKCS#7 padding is invalid
inline constexpr int CIPHER_ERR_PARTIAL = 4100;   // unpadded enciphering ends inside a block
inline constexpr int CIPHER_ERR_BLOCKLEN = 4101;  // ECB or CBC deciphering ends inside a block

struct CipherContext {
    int32_t mode;
    int32_t padding;
    unsigned char iv[kAesBlockSize];       // zeros when none was given
    unsigned char chain[kAesBlockSize];    // CBC chaining block, OFB and CFB feedback block
    unsigned char pending[kAesBlockSize];  // input waiting for a whole block
    uint32_t pendingLength;                // 0 to 16
    AesKey key;
};
