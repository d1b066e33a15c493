// Every kernel of the Unicode functions and the byte codecs that this build
// holds and the CPU running the fuzzer can run: the rows of each family's
// kernel table (src/kernels/kernel_table.h) whose `runs_here()` holds. The
// fuzz targets hold each to the plain models, besides the exported function
// (whose kernel the library chose), so that every path is fuzzed whatever
// this machine's choice is. The NEON kernels run only on ARM, where no
// fuzzer does; their differential tests run under qemu-arm.
#ifndef STRUTIL_FUZZ_KERNELS_H
#define STRUTIL_FUZZ_KERNELS_H

#include <cstddef>
#include <vector>

#include "kernels/kernel_table.h"

namespace strutil_fuzz {

// The functions of the rows of `table` that this CPU runs.
template <typename Fn, std::size_t N>
std::vector<Fn *> runnable(const strutil::kernels::kernel<Fn> (&table)[N]) {
    std::vector<Fn *> all;
    for (const auto &k : table)
        if (k.runs_here()) all.push_back(k.fn);
    return all;
}

inline const std::vector<strutil::unicode::validate_kernel *> &validators() {
    static const auto all = runnable(strutil::kernels::utf8_validate_kernels);
    return all;
}
inline const std::vector<strutil::unicode::decode_kernel *> &decoders() {
    static const auto all = runnable(strutil::kernels::utf8_to_ucs2_kernels);
    return all;
}
inline const std::vector<strutil::unicode::encode_kernel *> &encoders() {
    static const auto all = runnable(strutil::kernels::ucs2_to_utf8_kernels);
    return all;
}
inline const std::vector<strutil::zqconvert::encode_kernel *> &byte2hex_kernels() {
    static const auto all = runnable(strutil::kernels::byte2hex_kernels);
    return all;
}
inline const std::vector<strutil::zqconvert::decode_kernel *> &hex2byte_kernels() {
    static const auto all = runnable(strutil::kernels::hex2byte_kernels);
    return all;
}

}  // namespace strutil_fuzz

#endif  // STRUTIL_FUZZ_KERNELS_H
