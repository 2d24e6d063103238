// The AES block cipher (FIPS-197) for 128-, 192- and 256-bit keys, one 16-byte block at a time, in place.
#pragma once

#include <cstdint>

#include "usage/AesKey.h"
#include "usage/CipherContext.h"

// Expand key (length in bytes: 16, 24 or 32) into context.key for enciphering. Returns 0, or
// CIPHER_ERR_KEYLEN for any other length, leaving the context unchanged.
int AesSetEncryptKey(const unsigned char* key, uint32_t length, CipherContext& context);

// The same for deciphering: the schedule of the equivalent inverse cipher.
int AesSetDecryptKey(const unsigned char* key, uint32_t length, CipherContext& context);

// Replace the 16 bytes at block by their encryption; key comes from AesSetEncryptKey.
void AesEncryptBlock(const AesKey& key, unsigned char* block);

// Replace the 16 bytes at block by their decryption; key comes from AesSetDecryptKey.
void AesDecryptBlock(const AesKey& key, unsigned char* block);
