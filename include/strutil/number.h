/* Numeric text: strict checks of decimal and floating-point texts, and their
 * conversions.
 *
 * A check returns 1 when the whole text is exactly one well-formed number of
 * its type, 0 otherwise; it never stops the process once its argument is not
 * null. A conversion requires that its check accepts the text and returns the
 * value. The accepted integer ranges are the same on every build:
 * int and long -2147483648..2147483647, unsigned int and unsigned long
 * 0..4294967295.
 *
 * The digits are read by the C library (strtol, strtoul, strtod, atoi); the
 * checks add the strict verdict: the number runs to the end of the text, has
 * at least one digit, and lies within its range. Integers are read in base 10
 * only; leading zeros are ordinary digits, so "007" is 7 and "0x10" is not a
 * number. White space before the number is allowed, white space after it is
 * not. White space, and for doubles the decimal point, are those of the
 * current locale.
 *
 * errno: a check sets errno to 0 and leaves in it what the C library's
 * conversion stored, ERANGE for a number beyond the range of the type (on
 * every build, including those whose long is wider than 32 bits). The
 * unsigned checks turn a minus sign away before converting and then leave
 * errno untouched.
 *
 * Texts are never modified. Every function checks "s != ((void *)0)" first;
 * a failed check stops the process with an assertion message naming the
 * function and the check. */
#ifndef STRUTIL_NUMBER_H
#define STRUTIL_NUMBER_H

#include "strutil/export.h"

STRUTIL_BEGIN_DECLS

/* zq_islong: 1 when s is optional white space, an optional `+` or `-`, one
 * or more decimal digits and the end of the text, with a value from
 * -2147483648 to 2147483647; 0 otherwise.
 *
 *     zq_islong("  -42")        1
 *     zq_islong("42 ")          0: white space after the number
 *     zq_islong("2147483648")   0, errno ERANGE
 *     zq_islong("1e3")          0: no exponent in an integer
 *
 * Checked: "s != ((void *)0)". */
STRUTIL_API int zq_islong(const char *s) STRUTIL_NOEXCEPT;

/* zq_isulong: 1 when s is optional white space, an optional `+`, one or more
 * decimal digits and the end of the text, with a value from 0 to
 * 4294967295; 0 otherwise. A `-` after the leading white space gives 0 with
 * errno untouched, even for "-0".
 *
 *     zq_isulong("+7")           1
 *     zq_isulong("4294967295")   1
 *     zq_isulong("4294967296")   0, errno ERANGE
 *     zq_isulong("  -1")         0, errno untouched
 *
 * Checked: "s != ((void *)0)". */
STRUTIL_API int zq_isulong(const char *s) STRUTIL_NOEXCEPT;

/* zq_isint: exactly zq_islong, as int and long have one range here.
 * Checked: "s != ((void *)0)". */
STRUTIL_API int zq_isint(const char *s) STRUTIL_NOEXCEPT;

/* zq_isuint: exactly zq_isulong, as unsigned int and unsigned long have one
 * range here. Checked: "s != ((void *)0)". */
STRUTIL_API int zq_isuint(const char *s) STRUTIL_NOEXCEPT;

/* zq_isdouble: 1 when s is optional white space and then a form that strtod
 * reads to the end of the text, and the value neither overflows nor
 * underflows to zero; 0 otherwise.
 *
 * Accepted: decimal forms with the current locale's decimal point and an
 * optional exponent ("1.5", ".5", "5.", "+.5e-3"), hexadecimal forms
 * ("0x1p4"), and "inf", "infinity", "nan" and "nan(chars)" in any case with
 * an optional sign. A subnormal value is accepted, although strtod reports
 * ERANGE for it, which errno then holds. A text that overflows to an
 * infinity ("1e999") or underflows to zero ("1e-400") gives 0 with errno
 * ERANGE; a zero written as one ("0e-999", "-0") is accepted.
 *
 *     zq_isdouble("1.5")      1 (in a locale whose decimal point is `.`)
 *     zq_isdouble("1,5")      0 there; 1 where the decimal point is `,`
 *     zq_isdouble("-INF")     1
 *     zq_isdouble("1e-310")   1, errno ERANGE
 *     zq_isdouble("1.5x")     0
 *
 * Checked: "s != ((void *)0)". */
STRUTIL_API int zq_isdouble(const char *s) STRUTIL_NOEXCEPT;

/* Conversions: the value of a text that the check of the type accepts.
 * Each checks, in order, "s != ((void *)0)" and then its check:
 * "zq_isint(s)", "zq_isuint(s)", "zq_islong(s)", "zq_isulong(s)" or
 * "zq_isdouble(s)". A text that the check rejects stops the process; no
 * conversion returns a substitute value, so check first where a text may be
 * malformed. The text is read afresh by the C library: atoi for zq_toint,
 * strtol for zq_tolong, strtoul for the unsigned ones (all in base 10) and
 * strtod for zq_todouble.
 *
 *     zq_toint("007")          7
 *     zq_touint("4294967295")  4294967295
 *     zq_todouble("-0")        -0.0
 *     zq_todouble("0x1p4")     16.0
 *     zq_toint("abc")          stops: "zq_isint(s)" under zq_toint */
STRUTIL_API int zq_toint(const char *s) STRUTIL_NOEXCEPT;
STRUTIL_API unsigned int zq_touint(const char *s) STRUTIL_NOEXCEPT;
STRUTIL_API long zq_tolong(const char *s) STRUTIL_NOEXCEPT;
STRUTIL_API unsigned long zq_toulong(const char *s) STRUTIL_NOEXCEPT;
STRUTIL_API double zq_todouble(const char *s) STRUTIL_NOEXCEPT;

/* Misuse, in short.
 *
 * Every function checks that s is not null; a conversion also checks that
 * its check accepts the text. A failed check stops the process with the
 * assertion message. */

STRUTIL_END_DECLS

#endif /* STRUTIL_NUMBER_H */
