// What the build target offers the fast paths, named in one place so that a
// family file reads the same on every target (zstd's mem.h is the model).
//
// A word is the unsigned integer the word-at-a-time loops work in: four
// bytes on the 32-bit ARM target, eight on a 64-bit host. Defining
// STRUTIL_WORD_BITS=32 builds the 32-bit paths on a 64-bit host too, and
// turns off the host's SSE2 blocks, so the paths of the ARM target can run
// under the host's fuzzers and sanitizers.
#ifndef STRUTIL_INTERNAL_TARGET_H
#define STRUTIL_INTERNAL_TARGET_H

#include <stddef.h>
#include <stdint.h>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the word-at-a-time paths assume little-endian words");

#if defined(STRUTIL_WORD_BITS) && STRUTIL_WORD_BITS == 32
#define STRUTIL_WORD32 1
#elif defined(STRUTIL_WORD_BITS) && STRUTIL_WORD_BITS != 64
#error "STRUTIL_WORD_BITS must be 32 or 64"
#elif UINTPTR_MAX == 0xFFFFFFFFu
#define STRUTIL_WORD32 1
#else
#define STRUTIL_WORD32 0
#endif

// 16-byte SSE2 blocks: every x86-64 has them.
#if defined(__SSE2__) && !STRUTIL_WORD32
#define STRUTIL_HAVE_SSE2 1
#else
#define STRUTIL_HAVE_SSE2 0
#endif

// ARM's SIMD-within-a-register instructions (uadd8, usub8, sel, uqsub8),
// present from ARMv6 on; simd32.h wraps them.
#if defined(__ARM_FEATURE_SIMD32)
#define STRUTIL_HAVE_SIMD32 1
#else
#define STRUTIL_HAVE_SIMD32 0
#endif

namespace strutil::internal {

#if STRUTIL_WORD32
using word = uint32_t;
#else
using word = uint64_t;
#endif

inline constexpr size_t word_bytes = sizeof(word);
inline constexpr bool word32 = word_bytes == 4;

}  // namespace strutil::internal

#endif  // STRUTIL_INTERNAL_TARGET_H
