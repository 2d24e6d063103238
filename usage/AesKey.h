// The expanded AES key of one cipher run.
#pragma once

#include <cstdint>

inline constexpr int kAesBlockSize = 16;

struct AesKey {
    int32_t nk;              // key length in 32-bit words: 4, 6 or 8
    uint32_t roundKeys[64];  // 4 * (nk + 7) words, first round first
};
