// Every hexadecimal codec of the conversion group, for the tests that prove
// the many-character ones equal to the per-character ones: the per-character
// codecs, the word codecs of both widths and, where the target has them,
// the 16-byte blocks. Tests only: the library's files include only the path
// they run.
#ifndef STRUTIL_TESTS_INTERNAL_HEX_CODECS_H
#define STRUTIL_TESTS_INTERNAL_HEX_CODECS_H

#include "internal/target.h"
#include "zqconvert/hex_digit.h"
#include "zqconvert/hex_word32.h"
#include "zqconvert/hex_word64.h"

#if STRUTIL_HAVE_SSE2
#include "zqconvert/x86/hex_sse2.h"
#endif

#endif  // STRUTIL_TESTS_INTERNAL_HEX_CODECS_H
