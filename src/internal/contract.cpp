// The one report of a failed contract check (contract.h), on every target:
// the C library's assertion-failure routine. glibc declares __assert_fail
// only without NDEBUG, and release builds define it; this is the one file
// that calls the routine.
#undef NDEBUG
#include <assert.h>

#include "internal/contract.h"

namespace strutil::internal {

void contract_fail(const char *text, const char *file, unsigned int line,
                   const char *func) noexcept {
    __assert_fail(text, file, line, func);
}

}  // namespace strutil::internal
