// Whether a 32-bit ARM CPU runs the NEON kernels: read from the CPU's
// report in the auxiliary vector (AT_HWCAP), which glibc and musl both
// offer, and the load-time choice that follows from it (choice.h).
// Compiled to nothing on every other target and build.
#include "internal/kernel_choice.h"
#include "kernels/choice.h"

#if defined(STRUTIL_KERNELS_CHOSEN_ARM)

#include <sys/auxv.h>

namespace {

// HWCAP_NEON of the Linux ARM ABI, named here because glibc and musl spell
// it differently.
constexpr unsigned long hwcap_neon = 1ul << 12;

[[gnu::constructor]] void choose_kernels_at_load() noexcept {
    strutil::kernels::choose_kernels();
}

}  // namespace

bool strutil::internal::cpu_reports_neon() noexcept {
    return (getauxval(AT_HWCAP) & hwcap_neon) != 0;
}

#endif
