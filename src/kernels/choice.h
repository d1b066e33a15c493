// The kernel choice of a build whose kernels are not all run by every CPU
// of its target (the NEON kernels of a 32-bit ARM build, the AVX2 kernels
// of an x86-64 build): each family's pointer is set to the first row of its
// kernel table that this CPU runs. Each platform's unit (cpu_arm.cpp,
// cpu_x86.cpp) calls it once, from a constructor, beside its reading of
// the CPU's report, so that any program or test that links the tables
// links the choice as well. A constructor rather than GNU ifunc, so the
// library loads on C libraries without ifunc (musl) as well.
//
// Every pointer starts at the kernel that every CPU of the target runs. A
// shared library's constructors run before those of the programs and
// libraries that link to it, so every call from them already sees the
// choice; a call before it (from a constructor of a library loaded
// earlier) runs the baseline kernel, which is right on every CPU.
#ifndef STRUTIL_KERNELS_CHOICE_H
#define STRUTIL_KERNELS_CHOICE_H

#include "internal/kernel_choice.h"

#if STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME

#include "kernels/kernel_table.h"

namespace strutil::kernels {

inline void choose_kernels() noexcept {
    unicode::chosen::utf8_validate = first_runnable(utf8_validate_kernels).fn;
    unicode::chosen::utf8_to_ucs2 = first_runnable(utf8_to_ucs2_kernels).fn;
    unicode::chosen::ucs2_to_utf8 = first_runnable(ucs2_to_utf8_kernels).fn;
    zqconvert::chosen::byte2hex = first_runnable(byte2hex_kernels).fn;
    zqconvert::chosen::hex2byte = first_runnable(hex2byte_kernels).fn;
}

}  // namespace strutil::kernels

#endif
#endif  // STRUTIL_KERNELS_CHOICE_H
