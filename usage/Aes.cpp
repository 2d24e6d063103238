/*
 * Enciphers and deciphers single 16-byte blocks with lookup tables that merge the S-box and the
 * column mix, so a round costs four lookups and XORs per column. The tables are computed on first
 * use and only read afterwards. A key set-up function must fill the schedule before a block
 * function runs, and the two directions need different schedules: the deciphering one is reversed
 * and partly transformed, so that RunRounds can serve both with only the tables, the box and the
 * column step exchanged.
 */
#include "usage/Aes.h"

#include <array>

namespace {

using WordTable = std::array<uint32_t, 256>;

// The process-wide tables, computed on first use. Each column of a block is one word with its first byte in
// the low 8 bits; the four round tables of a direction are byte rotations of each other.
struct AesTables {
    std::array<unsigned char, 256> sbox;
    std::array<unsigned char, 256> inverseSbox;
    std::array<uint32_t, 10> roundConstants;
    WordTable forward[4];
    WordTable reverse[4];

    AesTables();
};

// Multiplies by x in GF(2^8). When the shift pushes a bit out at the top, 0x1B folds it back in:
// 0x80 becomes 0x100, then 0x11B, and the cast leaves 0x1B.
unsigned char TimesX(unsigned char value) {
    return static_cast<unsigned char>((value << 1) ^ ((value & 0x80) ? 0x1B : 0x00));
}

uint32_t RotateLeft8(uint32_t word) { return (word << 8) | (word >> 24); }

unsigned char RotateByteLeft(unsigned char value, int bits) {
    return static_cast<unsigned char>((value << bits) | (value >> (8 - bits)));
}

AesTables::AesTables() {
    // Powers and logarithms of GF(2^8) with the generator 3.
    std::array<unsigned char, 256> power{};
    std::array<unsigned char, 256> logarithm{};
    unsigned char x = 1;
    // x steps through the powers of 3 and is back at 1 after 255 steps, so the last pass stores
    // power[255] = 1 and changes logarithm[1] from 0 to 255. logarithm[0] is never set, since no
    // power is zero.
    for (int i = 0; i < 256; ++i) {
        power[i] = x;
        logarithm[x] = static_cast<unsigned char>(i);
        x = static_cast<unsigned char>(x ^ TimesX(x));
    }
    const auto multiply = [&](unsigned char a, unsigned char b) -> uint32_t {
        // Adds logarithms modulo 255, the order of the generator; zero has no logarithm and is
        // handled apart.
        return (a && b) ? power[(logarithm[a] + logarithm[b]) % 255] : 0;
    };

    x = 1;
    // Doubling gives 0x01, 0x02, 0x04 up to 0x80, then 0x1B and 0x36. Ten are enough: a 16-byte
    // key uses the most, with i / nk reaching 40 / 4 = 10.
    for (uint32_t& constant : roundConstants) {
        constant = x;
        x = TimesX(x);
    }

    // S-box: the multiplicative inverse followed by the affine transform with 0x63.
    for (int i = 0; i < 256; ++i) {
        // Zero has no inverse and counts as 0, which makes sbox[0] 0x63. For 1, the logarithm 255
        // leads to power[0] = 1, and 0x1F ^ 0x63 gives 0x7C.
        const unsigned char inverse = i == 0 ? 0 : power[255 - logarithm[i]];
        const unsigned char s = inverse ^ RotateByteLeft(inverse, 1) ^ RotateByteLeft(inverse, 2) ^
                                RotateByteLeft(inverse, 3) ^ RotateByteLeft(inverse, 4) ^ 0x63;
        sbox[i] = s;
        inverseSbox[s] = static_cast<unsigned char>(i);
    }

    for (int i = 0; i < 256; ++i) {
        const unsigned char s = sbox[i];
        const unsigned char twice = TimesX(s);
        // An entry is the S-box value times the MixColumns column 2, 1, 1, 3, lowest byte first.
        // For i = 0, s is 0x63 and twice is 0xC6, so the word is 0xA56363C6.
        forward[0][i] = (static_cast<uint32_t>(twice ^ s) << 24) | (static_cast<uint32_t>(s) << 16) |
                        (static_cast<uint32_t>(s) << 8) | twice;
        const unsigned char r = inverseSbox[i];
        reverse[0][i] = (multiply(0x0B, r) << 24) | (multiply(0x0D, r) << 16) | (multiply(0x09, r) << 8) |
                        multiply(0x0E, r);
        for (int t = 1; t < 4; ++t) {
            forward[t][i] = RotateLeft8(forward[t - 1][i]);
            reverse[t][i] = RotateLeft8(reverse[t - 1][i]);
        }
    }
}

// Built once, by the first caller; the static's initialisation is thread-safe.
const AesTables& Tables() {
    static const AesTables tables;
    return tables;
}

uint32_t LoadWord(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void StoreWord(uint32_t word, unsigned char* bytes) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(word >> (8 * i));
}

unsigned Byte(uint32_t word, int index) { return (word >> (8 * index)) & 0xFF; }

uint32_t SubWord(const AesTables& tables, uint32_t word) {
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i) result |= static_cast<uint32_t>(tables.sbox[Byte(word, i)]) << (8 * i);
    return result;
}

int RoundCount(const AesKey& key) { return key.nk + 6; }

bool IsValidKeyLength(uint32_t length) { return length == 16 || length == 24 || length == 32; }

// The FIPS-197 key expansion into key.roundKeys.
void AesExpandKey(const unsigned char* bytes, uint32_t length, AesKey& key) {
    const AesTables& tables = Tables();
    const int nk = static_cast<int>(length / 4);
    key.nk = nk;
    // Four words for each round, plus four that are mixed in before the first: 44, 52 or 60 words
    // for nk of 4, 6 or 8, which fits roundKeys.
    const int words = 4 * (RoundCount(key) + 1);
    for (int i = 0; i < nk; ++i) key.roundKeys[i] = LoadWord(bytes + 4 * i);
    for (int i = nk; i < words; ++i) {
        uint32_t temp = key.roundKeys[i - 1];
        if (i % nk == 0) {
            const uint32_t rotated = (temp >> 8) | (temp << 24);  // RotWord in this byte order
            temp = SubWord(tables, rotated) ^ tables.roundConstants[i / nk - 1];
        } else if (nk > 6 && i % nk == 4) {
            // Reached only with 32-byte keys, which get an extra substitution halfway through each
            // group of eight words.
            temp = SubWord(tables, temp);
        }
        key.roundKeys[i] = key.roundKeys[i - nk] ^ temp;
    }
}

// InvMixColumns of one round-key word, through the reverse tables (which undo the inverse S-box first).
uint32_t InverseMixColumn(const AesTables& tables, uint32_t word) {
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i) result ^= tables.reverse[i][tables.sbox[Byte(word, i)]];
    return result;
}

// Column c of the next state takes byte i of column (c + Step * i) mod 4 of the state.
template <int Step>
int SourceColumn(int c, int i) {
    // With Step 3, byte 1 of column 0 comes from column 3, because 3 * i equals -i modulo 4.
    return (c + Step * i) & 3;
}

template <int Step>
void FullRound(const WordTable (&round)[4], const uint32_t* roundKey, uint32_t (&state)[4]) {
    // A new column reads bytes from all four old columns, so the results wait in next until the
    // loop is done.
    uint32_t next[4];
    for (int c = 0; c < 4; ++c)
        next[c] = roundKey[c] ^ round[0][Byte(state[c], 0)] ^
                  round[1][Byte(state[SourceColumn<Step>(c, 1)], 1)] ^
                  round[2][Byte(state[SourceColumn<Step>(c, 2)], 2)] ^
                  round[3][Byte(state[SourceColumn<Step>(c, 3)], 3)];
    for (int c = 0; c < 4; ++c) state[c] = next[c];
}

template <int Step>
void LastRound(const std::array<unsigned char, 256>& box, const uint32_t* roundKey, uint32_t (&state)[4]) {
    // The last round has no column mix, so it shifts plain box bytes into place instead of using
    // the word tables.
    uint32_t next[4];
    for (int c = 0; c < 4; ++c)
        next[c] = roundKey[c] ^ box[Byte(state[c], 0)] ^
                  (static_cast<uint32_t>(box[Byte(state[SourceColumn<Step>(c, 1)], 1)]) << 8) ^
                  (static_cast<uint32_t>(box[Byte(state[SourceColumn<Step>(c, 2)], 2)]) << 16) ^
                  (static_cast<uint32_t>(box[Byte(state[SourceColumn<Step>(c, 3)], 3)]) << 24);
    for (int c = 0; c < 4; ++c) state[c] = next[c];
}

// The rounds shared by both directions; Step 1 walks the columns forwards (ShiftRows), Step 3 backwards.
template <int Step>
void RunRounds(const AesKey& key, const WordTable (&round)[4], const std::array<unsigned char, 256>& box,
               unsigned char* block) {
    const uint32_t* roundKey = key.roundKeys;
    uint32_t state[4];
    for (int c = 0; c < 4; ++c) state[c] = LoadWord(block + 4 * c) ^ roundKey[c];
    for (int r = 1; r < RoundCount(key); ++r) FullRound<Step>(round, roundKey + 4 * r, state);
    LastRound<Step>(box, roundKey + 4 * RoundCount(key), state);
    for (int c = 0; c < 4; ++c) StoreWord(state[c], block + 4 * c);
}

}  // namespace

int AesSetEncryptKey(const unsigned char* key, uint32_t length, CipherContext& context) {
    if (!IsValidKeyLength(length)) return CIPHER_ERR_KEYLEN;
    AesExpandKey(key, length, context.key);
    return 0;
}

int AesSetDecryptKey(const unsigned char* key, uint32_t length, CipherContext& context) {
    if (!IsValidKeyLength(length)) return CIPHER_ERR_KEYLEN;
    AesKey expanded;
    AesExpandKey(key, length, expanded);
    const AesTables& tables = Tables();
    const int rounds = RoundCount(expanded);
    AesKey& inverse = context.key;
    inverse.nk = expanded.nk;
    // Deciphering uses the round keys in reverse order. The first and last are copied as they are;
    // the loop below transforms the others, because the table rounds apply InvMixColumns to the
    // state before the round key is XORed in.
    for (int c = 0; c < 4; ++c) {
        inverse.roundKeys[c] = expanded.roundKeys[4 * rounds + c];
        inverse.roundKeys[4 * rounds + c] = expanded.roundKeys[c];
    }
    for (int r = 1; r < rounds; ++r)
        for (int c = 0; c < 4; ++c)
            inverse.roundKeys[4 * r + c] = InverseMixColumn(tables, expanded.roundKeys[4 * (rounds - r) + c]);
    return 0;
}

void AesEncryptBlock(const AesKey& key, unsigned char* block) {
    const AesTables& tables = Tables();
    RunRounds<1>(key, tables.forward, tables.sbox, block);
}

void AesDecryptBlock(const AesKey& key, unsigned char* block) {
    const AesTables& tables = Tables();
    RunRounds<3>(key, tables.reverse, tables.inverseSbox, block);
}
