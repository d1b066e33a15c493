// The AVX2 kernel of utf8_validate: x86-64 CPUs that report AVX2, chosen at
// run time; built unless STRUTIL_AVX2 is off. Until its vector code lands it
// forwards to the scalar kernel.
#include <stddef.h>

#include "unicode/kernels.h"

int strutil::unicode::avx2::utf8_validate(const unsigned char *s, size_t len) noexcept {
    return scalar::utf8_validate(s, len);
}
