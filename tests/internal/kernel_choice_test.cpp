// Which kernels the exported functions run on this CPU, on every build: the
// same instruction set for all five, the one the CPU's report calls for,
// and, where the test command names one in STRUTIL_EXPECT_KERNELS ("neon"
// or "scalar"), that one, so that a run meant for one path (qemu-arm
// -cpu cortex-a9 or cortex-a9,neon=off) fails if it silently took the
// other.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "internal/kernel_choice.h"
#include "unicode/kernels.h"
#include "zqconvert/hex_kernels.h"

namespace {

namespace unicode = strutil::unicode;
namespace zqconvert = strutil::zqconvert;

#if defined(STRUTIL_NEON_KERNELS)
#define NEON_KERNEL(name) name
#else
#define NEON_KERNEL(name) nullptr
#endif

template <typename F>
std::string kernel_name(F *active, F *scalar, F *neon) {
    if (active == scalar) return "scalar";
    if (neon != nullptr && active == neon) return "neon";
    return "unknown";
}

struct Active {
    const char *function;
    std::string kernel;
};

std::vector<Active> active_kernels() {
    return {
        {"utf8_validate",
         kernel_name<unicode::validate_kernel>(unicode::active::utf8_validate,
                                               unicode::scalar::utf8_validate,
                                               NEON_KERNEL(unicode::neon::utf8_validate))},
        {"zqclib_UTF8toUCS2",
         kernel_name<unicode::decode_kernel>(unicode::active::utf8_to_ucs2,
                                             unicode::scalar::utf8_to_ucs2,
                                             NEON_KERNEL(unicode::neon::utf8_to_ucs2))},
        {"zqclib_UCS2toUTF8",
         kernel_name<unicode::encode_kernel>(unicode::active::ucs2_to_utf8,
                                             unicode::scalar::ucs2_to_utf8,
                                             NEON_KERNEL(unicode::neon::ucs2_to_utf8))},
        {"zq_byte2hex",
         kernel_name<zqconvert::encode_kernel>(zqconvert::active::byte2hex,
                                               zqconvert::scalar::byte2hex,
                                               NEON_KERNEL(zqconvert::neon::byte2hex))},
        {"zq_hex2byte",
         kernel_name<zqconvert::decode_kernel>(zqconvert::active::hex2byte,
                                               zqconvert::scalar::hex2byte,
                                               NEON_KERNEL(zqconvert::neon::hex2byte))},
    };
}

// The kernels this CPU calls for: NEON where the build has the NEON kernels
// and the CPU reports NEON (every AArch64 core does), the scalar ones
// everywhere else.
std::string kernels_for_this_cpu() {
#if STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME
    return strutil::internal::cpu_reports_neon() ? "neon" : "scalar";
#elif STRUTIL_KERNELS_NEON_ALWAYS
    return "neon";
#else
    return "scalar";
#endif
}

TEST(KernelChoice, FollowsWhatTheCpuReports) {
    const std::string want = kernels_for_this_cpu();
    std::printf("kernels for this CPU: %s\n", want.c_str());
    for (const Active &a : active_kernels()) {
        std::printf("  %-18s %s\n", a.function, a.kernel.c_str());
        EXPECT_EQ(a.kernel, want) << a.function;
    }
}

TEST(KernelChoice, IsTheOneTheTestCommandExpects) {
    const char *expected = std::getenv("STRUTIL_EXPECT_KERNELS");
    if (expected == nullptr) return;  // a run that names no path
    for (const Active &a : active_kernels()) EXPECT_EQ(a.kernel, expected) << a.function;
}

}  // namespace
