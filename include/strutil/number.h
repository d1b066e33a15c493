/* Numeric text: strict checks of decimal and floating-point texts, and their
 * conversions.
 *
 * A check returns 1 when the whole text is exactly one well-formed number of
 * its type, 0 otherwise; it never stops the process once its argument is not
 * null. A conversion requires that its check accepts the text and returns the
 * value. The accepted integer ranges are the same on every build:
 * int and long -2147483648..2147483647, unsigned int and unsigned long
 * 0..4294967295. */
#ifndef STRUTIL_NUMBER_H
#define STRUTIL_NUMBER_H

#include "strutil/export.h"

STRUTIL_BEGIN_DECLS

STRUTIL_API int zq_isint(const char *s) STRUTIL_NOEXCEPT;
STRUTIL_API int zq_isuint(const char *s) STRUTIL_NOEXCEPT;
STRUTIL_API int zq_islong(const char *s) STRUTIL_NOEXCEPT;
STRUTIL_API int zq_isulong(const char *s) STRUTIL_NOEXCEPT;
STRUTIL_API int zq_isdouble(const char *s) STRUTIL_NOEXCEPT;

STRUTIL_API int zq_toint(const char *s) STRUTIL_NOEXCEPT;
STRUTIL_API unsigned int zq_touint(const char *s) STRUTIL_NOEXCEPT;
STRUTIL_API long zq_tolong(const char *s) STRUTIL_NOEXCEPT;
STRUTIL_API unsigned long zq_toulong(const char *s) STRUTIL_NOEXCEPT;
STRUTIL_API double zq_todouble(const char *s) STRUTIL_NOEXCEPT;

STRUTIL_END_DECLS

#endif /* STRUTIL_NUMBER_H */
