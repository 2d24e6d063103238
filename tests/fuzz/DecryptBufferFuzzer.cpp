// DecryptBuffer on any bytes: the first 16 are the key, the rest the cipher text. A buffer that deciphers
// must encipher back to itself (ECB with PKCS#7 padding is one-to-one on valid inputs).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "usage/BufferCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 16 || size > 1 << 20) return 0;
    const unsigned char* key = data;
    const unsigned char* cipher = data + 16;
    const auto cipherLength = static_cast<uint32_t>(size - 16);
    CipherBuffer plain;
    int32_t plainLength = -1;
    if (DecryptBuffer(cipher, cipherLength, plain, plainLength, key, nullptr) != 0) return 0;
    if (plainLength < 0 || static_cast<uint32_t>(plainLength) > cipherLength) std::abort();
    CipherBuffer again;
    int32_t againLength = -1;
    if (EncryptBuffer(plain.get(), static_cast<uint32_t>(plainLength), again, againLength, key, nullptr) != 0)
        std::abort();
    if (cipherLength > 0 && (static_cast<uint32_t>(againLength) != cipherLength ||
                             std::memcmp(again.get(), cipher, cipherLength) != 0))
        std::abort();
    return 0;
}
