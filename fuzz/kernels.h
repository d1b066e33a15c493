// Every kernel of the Unicode functions and the byte codecs that this build
// holds and the CPU running the fuzzer can run: the scalar ones always, on
// x86-64 the SSE2 ones and, where the CPU reports it, the AVX2 ones. The
// fuzz targets hold each to the plain models, besides the exported function
// (whose kernel the library chose), so that every path is fuzzed whatever
// this machine's choice is. The NEON kernels run only on ARM, where no
// fuzzer does; their differential tests run under qemu-arm.
#ifndef STRUTIL_FUZZ_KERNELS_H
#define STRUTIL_FUZZ_KERNELS_H

#include <vector>

#include "internal/kernel_choice.h"
#include "unicode/kernels.h"
#include "zqconvert/hex_kernels.h"

namespace strutil_fuzz {

// The kernels of one function: F is the kernel type, each member a kernel
// of each instruction set the CPU runs.
template <typename F>
std::vector<F *> kernels_of(F *scalar_kernel, [[maybe_unused]] F *sse2_kernel,
                            [[maybe_unused]] F *avx2_kernel) {
    std::vector<F *> all{scalar_kernel};
#if STRUTIL_KERNELS_SSE2_BASELINE
    all.push_back(sse2_kernel);
#if defined(STRUTIL_KERNELS_CHOSEN_X86)
    if (strutil::internal::cpu_reports_avx2()) all.push_back(avx2_kernel);
#endif
#endif
    return all;
}

#if STRUTIL_KERNELS_SSE2_BASELINE
#define STRUTIL_FUZZ_KERNELS(group, name) \
    kernels_of(strutil::group::scalar::name, strutil::group::sse2::name, \
               strutil::group::avx2::name)
#else
#define STRUTIL_FUZZ_KERNELS(group, name) \
    kernels_of(strutil::group::scalar::name, strutil::group::scalar::name, \
               strutil::group::scalar::name)
#endif

inline const std::vector<strutil::unicode::validate_kernel *> &validators() {
    static const auto all = STRUTIL_FUZZ_KERNELS(unicode, utf8_validate);
    return all;
}
inline const std::vector<strutil::unicode::decode_kernel *> &decoders() {
    static const auto all = STRUTIL_FUZZ_KERNELS(unicode, utf8_to_ucs2);
    return all;
}
inline const std::vector<strutil::unicode::encode_kernel *> &encoders() {
    static const auto all = STRUTIL_FUZZ_KERNELS(unicode, ucs2_to_utf8);
    return all;
}
inline const std::vector<strutil::zqconvert::encode_kernel *> &byte2hex_kernels() {
    static const auto all = STRUTIL_FUZZ_KERNELS(zqconvert, byte2hex);
    return all;
}
inline const std::vector<strutil::zqconvert::decode_kernel *> &hex2byte_kernels() {
    static const auto all = STRUTIL_FUZZ_KERNELS(zqconvert, hex2byte);
    return all;
}

#undef STRUTIL_FUZZ_KERNELS

}  // namespace strutil_fuzz

#endif  // STRUTIL_FUZZ_KERNELS_H
