// utf8_validate, the UTF-8 validator: the exported function, which calls
// the kernel for this build and CPU (kernels.h); the scalar kernel is in
// utf8_validate_scalar.cpp, the NEON one in neon/, the SSE2 and AVX2 ones
// in x86/.
#include <stddef.h>

#include "strutil/unicode.h"
#include "unicode/kernels.h"

#if STRUTIL_KERNELS_CHOSEN_AT_RUN_TIME
constinit strutil::unicode::validate_kernel *strutil::unicode::chosen::utf8_validate =
    strutil::unicode::baseline::utf8_validate;
#endif

extern "C" int utf8_validate(const unsigned char *s, size_t len) noexcept {
    return strutil::unicode::active::utf8_validate(s, len);
}
