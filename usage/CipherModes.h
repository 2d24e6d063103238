// The block cipher mode layer: ECB, CBC, OFB and CFB over AES for data of any length, with PKCS#7 or no
// padding. One run: CipherInit, a key set-up (Aes.h: the encryption schedule for enciphering in every mode
// and for deciphering in OFB and CFB, the decryption schedule for deciphering in ECB and CBC), the start
// step, any number of update steps, one final step. Every step returns 0 or a CIPHER_ERR_ code.
#pragma once

#include <cstdint>

#include "usage/CipherContext.h"

// Store mode, padding kind and the 16-byte iv (zeros when iv is null), with no checks.
void CipherInit(int32_t mode, int32_t padding, const unsigned char* iv, CipherContext& context);

// Empty the pending block and load the chaining block from the IV; always 0.
int CipherEncryptStart(CipherContext& context);
int CipherDecryptStart(CipherContext& context);

// Feed length bytes of input. Writes the whole blocks that are complete to output (room for the pending
// count plus length bytes, rounded down to a multiple of 16) and sets written. Input and output must differ
// when a block is written. Deciphering always keeps the last whole block pending.
int CipherEncryptUpdate(CipherContext& context, const unsigned char* input, uint32_t length,
                        unsigned char* output, uint32_t& written);
int CipherDecryptUpdate(CipherContext& context, const unsigned char* input, uint32_t length,
                        unsigned char* output, uint32_t& written);

// End the run, writing at most 16 bytes to output. Deciphering in ECB and CBC writes the whole last block and
// counts only the bytes before its padding.
int CipherEncryptFinal(CipherContext& context, unsigned char* output, uint32_t& written);
int CipherDecryptFinal(CipherContext& context, unsigned char* output, uint32_t& written);

// Pad the count bytes at the start of block to a whole block. Returns the pad length (0 to 16) or an error.
int CipherAddPadding(unsigned char* block, uint32_t count, int32_t padding);

// The pad length (0 to 16) of a deciphered last block, or an error code.
int CipherCheckPadding(const unsigned char* block, int32_t padding);
