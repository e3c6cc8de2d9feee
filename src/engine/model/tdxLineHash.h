#pragma once
// The hash the differ sorts lines into classes with when no ignore option folds them: made
// by the loader while a line's bytes are still in the cache, so that the differ need not
// read every text again. Equal bytes hash alike; which hash does not matter to the
// classes, since the bytes decide within a bucket.
#include <cstdint>
#include <cstring>

// The k bytes of s, eight a step (the last eight read again where they overlap).
inline uint32_t tdxLineHash(const unsigned char* s, uint32_t k)
{
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    uint64_t h = k;
    auto mix = [&](uint64_t w) {
        h = (h ^ w) * kMul;
        h ^= h >> 29;
    };
    uint64_t w = 0;
    if (k >= 8) {
        uint32_t i = 0;
        for (; i + 8 <= k; i += 8) {
            std::memcpy(&w, s + i, 8);
            mix(w);
        }
        if (i < k) {
            std::memcpy(&w, s + k - 8, 8);
            mix(w);
        }
    } else {
        for (uint32_t i = 0; i < k; ++i)
            w |= static_cast<uint64_t>(s[i]) << (8 * i);
        mix(w);
    }
    return static_cast<uint32_t>(h ^ (h >> 32));
}
