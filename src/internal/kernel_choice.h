// How each family reaches its kernel: one predicate for every target, so a
// family file reads the same everywhere.
//
// Where the build holds kernels that not every CPU of the target runs (the
// NEON kernels of a 32-bit ARM build), the exported function calls its
// kernel through a pointer of its group's `chosen` namespace. The pointer
// starts at the kernel every CPU runs, so a call made before the choice is
// still right, and is set once, at load time, by the target's chooser
// (kernel_choice_arm.cpp) from what the CPU reports; nothing writes it
// after that. Everywhere else the kernel is fixed when the library is
// compiled (AArch64 always has NEON) and the exported function calls it
// directly. An x86-64 build with kernels beyond its SSE2 baseline joins the
// first case with a chooser of its own.
#ifndef STRUTIL_INTERNAL_KERNEL_CHOICE_H
#define STRUTIL_INTERNAL_KERNEL_CHOICE_H

#if defined(STRUTIL_NEON_KERNELS) && defined(__arm__) && !defined(__aarch64__)
#define STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME 1
#else
#define STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME 0
#endif

// The NEON kernels are the only ones of an AArch64 build that has them.
#if defined(STRUTIL_NEON_KERNELS) && defined(__aarch64__)
#define STRUTIL_KERNELS_NEON_ALWAYS 1
#else
#define STRUTIL_KERNELS_NEON_ALWAYS 0
#endif

#if STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME
namespace strutil::internal {

// Whether the CPU reports NEON: the choice of kernel_choice_arm.cpp, asked
// again. Calls the C library, so no kernel may call it.
bool cpu_reports_neon() noexcept;

}  // namespace strutil::internal
#endif

#endif  // STRUTIL_INTERNAL_KERNEL_CHOICE_H
