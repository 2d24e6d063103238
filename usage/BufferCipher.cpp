/*
 * Runs a whole buffer through the mode layer in one call. EncryptBuffer and DecryptBuffer differ
 * only in the function table and the buffer size they pass to RunBuffer, which hands over the
 * result only when all steps have succeeded.
 */
#include "usage/BufferCipher.h"

#include <cstring>
#include <limits>

#include "usage/Aes.h"
#include "usage/CipherModes.h"

namespace {

constexpr uint32_t kReportKeyLength = 16;

// The key set-up and the three steps of one direction.
struct CipherDirection {
    int (*setKey)(const unsigned char*, uint32_t, CipherContext&);
    int (*start)(CipherContext&);
    int (*update)(CipherContext&, const unsigned char*, uint32_t, unsigned char*, uint32_t&);
    int (*finish)(CipherContext&, unsigned char*, uint32_t&);
};

constexpr CipherDirection kEnciphering{AesSetEncryptKey, CipherEncryptStart, CipherEncryptUpdate,
                                       CipherEncryptFinal};
constexpr CipherDirection kDeciphering{AesSetDecryptKey, CipherDecryptStart, CipherDecryptUpdate,
                                       CipherDecryptFinal};

// Runs one whole ECB/PKCS#7 pass into a cleared buffer of bufferSize bytes.
int RunBuffer(const CipherDirection& direction, const unsigned char* input, uint32_t length,
              uint64_t bufferSize, CipherBuffer& output, int32_t& outputLength, const unsigned char* key,
              const unsigned char* iv) {
    // This bound makes the later cast of the output length to int32_t exact. The sizes arrive as
    // 64-bit sums, so they cannot wrap before the test.
    if (!key || bufferSize > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return -1;
    CipherBuffer buffer(static_cast<unsigned char*>(std::calloc(static_cast<size_t>(bufferSize), 1)));
    if (!buffer) return -1;

    CipherContext context{};
    CipherInit(CIPHER_MODE_ECB, CIPHER_PAD_PKCS7, iv, context);
    uint32_t updated = 0;
    uint32_t finished = 0;
    // The order matters: the chain stops at the first failure, and finish writes directly behind
    // the bytes that update released.
    if (direction.setKey(key, kReportKeyLength, context) != 0 || direction.start(context) != 0 ||
        direction.update(context, input, length, buffer.get(), updated) != 0 ||
        direction.finish(context, buffer.get() + updated, finished) != 0)
        return -1;

    output = std::move(buffer);
    outputLength = static_cast<int32_t>(updated + finished);
    return 0;
}

}  // namespace

int EncryptBuffer(const unsigned char* input, uint32_t length, CipherBuffer& output, int32_t& outputLength,
                  const unsigned char* key, const unsigned char* iv) {
    // Padding adds at most 16 bytes, so there is room to spare: an empty input puts 16 bytes into
    // a 24-byte buffer.
    return RunBuffer(kEnciphering, input, length, 2 * static_cast<uint64_t>(length) + 24, output,
                     outputLength, key, iv);
}

int DecryptBuffer(const unsigned char* input, uint32_t length, CipherBuffer& output, int32_t& outputLength,
                  const unsigned char* key, const unsigned char* iv) {
    // Deciphering writes at most length bytes, padding included: 32 bytes in means 16 from update
    // and a full block of 16 from finish.
    return RunBuffer(kDeciphering, input, length, static_cast<uint64_t>(length) + 2, output, outputLength,
                     key, iv);
}
