// Whole-buffer AES-128 in ECB mode with PKCS#7 padding, in one call each way.
#pragma once

#include <cstdint>

#include "base/CHandle.h"

using CipherBuffer = MallocPtr<unsigned char[]>;

// Encipher length bytes of input under the first 16 bytes of key; iv is the 16-byte IV given to the mode
// layer (zeros when null; ECB does not use it). On success returns 0 and sets output and outputLength
// (16 * (length / 16 + 1) bytes). Returns -1, leaving both untouched, when key is null, the buffer would not
// fit in a signed 32-bit size, or any step fails.
int EncryptBuffer(const unsigned char* input, uint32_t length, CipherBuffer& output, int32_t& outputLength,
                  const unsigned char* key, const unsigned char* iv);

// Decipher length bytes of input, the reverse of EncryptBuffer. outputLength excludes the padding, whose
// bytes stay in the buffer behind the plain text. Empty input gives an empty result; a length that is not a
// multiple of 16 or bad padding gives -1.
int DecryptBuffer(const unsigned char* input, uint32_t length, CipherBuffer& output, int32_t& outputLength,
                  const unsigned char* key, const unsigned char* iv);
