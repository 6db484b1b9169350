// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Sample values scaled by a gain in 1/65536, each exactly (value * gain) >> 16, eight at a
// time where the machine has SSE2. The song's frames and the samples' renderings are mixed
// through it at no more than unity gain, the usual case; other gains and the last few
// values take the plain formula, which gives the same result.
//
// Owns: nothing; inline helpers for the mixer (mixer.cpp) and the module player
// (modules.cpp).
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Whether the vector path takes the gain: 0 to 65536.
inline bool GainFitsVector(int32_t gain) {
    return gain >= 0 && gain <= 65536;
}

#if defined(__SSE2__)

// A gain as SSE2 applies it to 16-bit values: the high half of a 16-bit product is exactly
// the shift, for a gain below 32768 as it stands and, for one of 32768 to 65536, as the
// value plus its product with gain - 65536 (which cannot leave 16 bits, as the result
// lies between 0 and the value).
struct VectorGain {
    __m128i factor, keep;
};

// Lanes alternate between the two gains (the left and the right of stereo frames); give
// the same gain twice for one gain throughout.
inline VectorGain MakeVectorGain(int32_t even, int32_t odd) {
    auto factor = [](int32_t gain) { return uint16_t(gain >= 32768 ? gain - 65536 : gain); };
    auto keep = [](int32_t gain) { return uint16_t(gain >= 32768 ? 0xFFFF : 0); };
    return {_mm_set1_epi32(int32_t(uint32_t(factor(odd)) << 16 | factor(even))),
            _mm_set1_epi32(int32_t(uint32_t(keep(odd)) << 16 | keep(even)))};
}

inline __m128i Scaled(__m128i values, const VectorGain& gain) {
    return _mm_add_epi16(_mm_mulhi_epi16(values, gain.factor), _mm_and_si128(values, gain.keep));
}

// Eight 16-bit values widened to 32 bits with their signs and added into `to[0..7]`.
inline void AddWidened(int32_t* to, __m128i values) {
    __m128i* at = reinterpret_cast<__m128i*>(to);
    const __m128i lower = _mm_srai_epi32(_mm_unpacklo_epi16(values, values), 16);
    const __m128i upper = _mm_srai_epi32(_mm_unpackhi_epi16(values, values), 16);
    _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), lower));
    _mm_storeu_si128(at + 1, _mm_add_epi32(_mm_loadu_si128(at + 1), upper));
}

#endif
