// Included first by every NEON kernel file (src/<group>/neon/), and only
// there: the NEON intrinsics, and on 32-bit ARM the build attributes of the
// library set back to what the rest of it needs. Those files are compiled
// with -mfpu=neon, which marks the object, and so the library, as needing
// NEON (and on a soft-float build VFPv3); the library runs on cores without
// either and reaches NEON code only when the CPU reports it, so the marks
// would only make tools refuse it.
#ifndef STRUTIL_INTERNAL_NEON_H
#define STRUTIL_INTERNAL_NEON_H

#include <arm_neon.h>

#if defined(__arm__) && !defined(__aarch64__)
__asm__(".eabi_attribute Tag_Advanced_SIMD_arch, 0");
#if defined(__ARM_PCS_VFP)
__asm__(".eabi_attribute Tag_FP_arch, 4");  // VFPv3-D16, the armhf baseline
#else
__asm__(".eabi_attribute Tag_FP_arch, 0");
#endif
#endif

#endif  // STRUTIL_INTERNAL_NEON_H
