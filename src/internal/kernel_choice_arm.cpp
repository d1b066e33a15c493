// The kernel choice of a 32-bit ARM build with the NEON kernels: made once,
// when the library is loaded, from the CPU's report in the auxiliary vector
// (AT_HWCAP). On a CPU that reports NEON every family's pointer is set to
// its NEON kernel; otherwise the pointers keep the scalar kernels they start
// at. A constructor rather than GNU ifunc, so the library loads on C
// libraries without ifunc (musl) as well. Compiled to nothing on every
// other target and build.
#include "internal/kernel_choice.h"

#if defined(STRUTIL_KERNELS_CHOSEN_ARM)

#include <sys/auxv.h>

#include "unicode/kernels.h"
#include "zqconvert/hex_kernels.h"

namespace {

// HWCAP_NEON of the Linux ARM ABI, named here because glibc and musl spell
// it differently.
constexpr unsigned long hwcap_neon = 1ul << 12;

// A shared library's constructors run before those of the programs and
// libraries that link to it, so every call from them already sees the
// choice; a call before it (from a constructor of a library loaded earlier)
// runs the scalar kernel, which is right on every CPU.
[[gnu::constructor]] void choose_kernels() noexcept {
    if (!strutil::internal::cpu_reports_neon()) return;
    namespace unicode = strutil::unicode;
    namespace zqconvert = strutil::zqconvert;
    unicode::chosen::utf8_validate = unicode::neon::utf8_validate;
    unicode::chosen::utf8_to_ucs2 = unicode::neon::utf8_to_ucs2;
    unicode::chosen::ucs2_to_utf8 = unicode::neon::ucs2_to_utf8;
    zqconvert::chosen::byte2hex = zqconvert::neon::byte2hex;
    zqconvert::chosen::hex2byte = zqconvert::neon::hex2byte;
}

}  // namespace

bool strutil::internal::cpu_reports_neon() noexcept {
    return (getauxval(AT_HWCAP) & hwcap_neon) != 0;
}

#endif
