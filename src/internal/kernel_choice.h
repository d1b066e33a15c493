// How each family reaches its kernel: one predicate for every target, so a
// family file reads the same everywhere.
//
// Where the build holds kernels that not every CPU of the target runs (the
// NEON kernels of a 32-bit ARM build, the AVX2 kernels of an x86-64 build),
// the exported function calls its kernel through a pointer of its group's
// `chosen` namespace. The pointer starts at the kernel every CPU of the
// target runs (`baseline`: the scalar kernel on ARM, the SSE2 kernel on
// x86-64), so a call made before the choice is still right, and is set
// once, at load time, by the chooser (src/kernels/choice.cpp) from the
// family's kernel table and what the CPU reports; nothing writes it after
// that. Everywhere else the kernel is fixed when the library is compiled
// (AArch64 always has NEON, x86-64 always has SSE2) and the exported
// function calls it directly.
#ifndef STRUTIL_INTERNAL_KERNEL_CHOICE_H
#define STRUTIL_INTERNAL_KERNEL_CHOICE_H

#if defined(STRUTIL_NEON_KERNELS) && defined(__arm__) && !defined(__aarch64__)
#define STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME 1
#define STRUTIL_KERNELS_CHOSEN_ARM 1
#elif defined(STRUTIL_AVX2_KERNELS) && defined(STRUTIL_X86_KERNELS) && defined(__x86_64__)
#define STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME 1
#define STRUTIL_KERNELS_CHOSEN_X86 1
#else
#define STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME 0
#endif

// The NEON kernels are the only ones of an AArch64 build that has them.
#if defined(STRUTIL_NEON_KERNELS) && defined(__aarch64__)
#define STRUTIL_KERNELS_NEON_ALWAYS 1
#else
#define STRUTIL_KERNELS_NEON_ALWAYS 0
#endif

// An x86-64 build with the x86 kernels runs the SSE2 ones on every CPU
// that the run-time choice does not send elsewhere (or always, in a build
// without the AVX2 kernels).
#if defined(STRUTIL_X86_KERNELS) && defined(__x86_64__)
#define STRUTIL_KERNELS_SSE2_BASELINE 1
#else
#define STRUTIL_KERNELS_SSE2_BASELINE 0
#endif

#if defined(STRUTIL_KERNELS_CHOSEN_ARM)
namespace strutil::internal {

// Whether the CPU reports NEON (src/kernels/cpu_arm.cpp). Calls the C
// library, so no kernel may call it.
bool cpu_reports_neon() noexcept;

}  // namespace strutil::internal
#endif

#if defined(STRUTIL_KERNELS_CHOSEN_X86)
namespace strutil::internal {

// Whether the CPU reports AVX2 with everything the AVX2 kernels are
// compiled for (BMI1, BMI2, LZCNT) and an operating system that saves the
// YMM registers (src/kernels/cpu_x86.cpp).
bool cpu_reports_avx2() noexcept;

}  // namespace strutil::internal
#endif

#endif  // STRUTIL_INTERNAL_KERNEL_CHOICE_H
