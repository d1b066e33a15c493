// The SSE2 kernel of utf8_validate: every x86-64 CPU, and the kernel an
// x86-64 build runs unless the run-time choice takes the AVX2 one. Until its
// vector code lands it forwards to the scalar kernel.
#include <stddef.h>

#include "unicode/kernels.h"

int strutil::unicode::sse2::utf8_validate(const unsigned char *s, size_t len) noexcept {
    return scalar::utf8_validate(s, len);
}
