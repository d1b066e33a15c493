/* Integer formatting into caller buffers, and hexadecimal and bounded digit
 * conversion.
 *
 * The formatting functions write a number as text, with a terminating NUL,
 * into a buffer of the caller's and return a pointer to that NUL, so that the
 * caller learns the length and can append. A buffer too small for the whole
 * text stops the process; there is never a truncated result, and nothing is
 * written at or beyond dest + destsize. A capacity counts the terminator. The
 * capacities below hold every number:
 *
 *     zq_utoa  "4294967295"   11 bytes
 *     zq_itoa  "-2147483648"  12 bytes
 *     zq_utox  "ffffffff"      9 bytes
 *
 * Misuse stops the process through the C library's assertion-failure routine
 * with a message naming the function and the failed check, for example
 * "zq_utoa: Assertion `destsize > 1' failed.". The checks are always on. */
#ifndef STRUTIL_FORMAT_H
#define STRUTIL_FORMAT_H

#include <stddef.h>

#include "strutil/export.h"

STRUTIL_BEGIN_DECLS

/* zq_utoa: num in decimal, without sign, leading zeros or fill (0 is "0"),
 * followed by a NUL, into dest, a buffer of destsize bytes. Returns the
 * position of the NUL: dest plus the number of digits.
 *
 * Checked, in order: "dest != ((void *)0)"; "destsize > 1"; then the room
 * check "dest - s < (ptrdiff_t)destsize" (the digits and the NUL must fit).
 * The room check compares the capacity as a signed size: a destsize above
 * PTRDIFF_MAX (2147483647 on the 32-bit target) counts as negative and fails
 * it. A call that fails a check writes nothing.
 *
 *     zq_utoa(buf, 11, 4294967295u)   buf "4294967295", returns buf + 10
 *     zq_utoa(buf, 2, 9)              buf "9", returns buf + 1
 *     zq_utoa(buf, 2, 10)             stops: room check */
STRUTIL_API char *zq_utoa(char *dest, size_t destsize,
                          unsigned int num) STRUTIL_NOEXCEPT;

/* zq_itoa: num in decimal, with '-' before the digits of a negative number
 * (INT_MIN is "-2147483648"), followed by a NUL. Returns the position of
 * the NUL.
 *
 * zq_itoa is zq_utoa on the magnitude, and its checks are those of zq_utoa,
 * reported under the name zq_utoa. For a negative number the sign takes the
 * first byte and zq_utoa gets the buffer from dest + 1 with destsize - 1
 * bytes: a capacity of 0, 1 or 2 then fails "destsize > 1", and a null dest
 * fails "dest != ((void *)0)" before any sign is written. A call that fails a
 * check writes nothing.
 *
 *     zq_itoa(buf, 12, INT_MIN)   buf "-2147483648", returns buf + 11
 *     zq_itoa(buf, 3, -5)         buf "-5", returns buf + 2
 *     zq_itoa(buf, 2, -5)         stops: zq_utoa "destsize > 1" */
STRUTIL_API char *zq_itoa(char *dest, size_t destsize,
                          int num) STRUTIL_NOEXCEPT;

/* zq_utox: num in lower-case hexadecimal ("0123456789abcdef"), without
 * prefix or leading zeros (0 is "0"), followed by a NUL. Returns the
 * position of the NUL.
 *
 * Checked, in order: "dest != ((void *)0)"; then the room check
 * "dest - s < (ptrdiff_t)destsize", which a capacity of 0 or 1 or one above
 * PTRDIFF_MAX always fails. A call that fails a check writes nothing.
 *
 *     zq_utox(buf, 9, 0xFFFFFFFFu)   buf "ffffffff", returns buf + 8
 *     zq_utox(buf, 4, 2748)          buf "abc"
 *     zq_utox(buf, 1, 0)             stops: room check */
STRUTIL_API char *zq_utox(char *dest, size_t destsize,
                          unsigned int num) STRUTIL_NOEXCEPT;

/* zq_strtouint: the value of the decimal digits at the start of str, reading
 * at most n characters and stopping at the first one that is no digit
 * (isdigit() in the current locale; the NUL stops it too). No white space is
 * skipped and no sign is taken: a text that does not begin with a digit, and
 * n = 0, give 0. A value above 4294967295 gives 4294967295, as soon as the
 * digit that passes the limit is read.
 *
 * Checked: "str" (str is not null).
 *
 *     zq_strtouint("123", 2)          12
 *     zq_strtouint("12a3", 10)        12
 *     zq_strtouint("-12", 3)          0
 *     zq_strtouint("9999999999", 10)  4294967295 */
STRUTIL_API unsigned int zq_strtouint(const char *str,
                                      size_t n) STRUTIL_NOEXCEPT;

/* zqclib_hexToDecimal: the value of up to n hexadecimal digits of either
 * case at src, 0 to 2147483647, or -1 for a text it does not accept. It
 * reads until n characters are read or the NUL is reached (a shorter text is
 * no error) and returns -1 when
 *   - n is above 8 (no character is read);
 *   - n is 8 and the first character is not '0' to '7', so that the value
 *     fits in an int (this holds even if the text is shorter: with n = 8,
 *     "F" and "" give -1);
 *   - a character read is not a hexadecimal digit (isxdigit() in the
 *     current locale): no "0x" prefix, sign or white space is taken.
 *
 * Checked: "src" (src is not null).
 *
 *     zqclib_hexToDecimal("7FFFFFFF", 8)   2147483647
 *     zqclib_hexToDecimal("80000000", 8)   -1
 *     zqclib_hexToDecimal("1F", 8)         31
 *     zqclib_hexToDecimal("12G4", 2)       18 */
STRUTIL_API int zqclib_hexToDecimal(const char *src,
                                    size_t n) STRUTIL_NOEXCEPT;

/* zq_byte2hex: the n bytes at src as 2n upper-case hexadecimal digits, two
 * per byte with the high four bits first (0x0A is "0A"), followed by a NUL
 * at dest[2n]. dest must hold 2n + 1 bytes.
 *
 * Checked, in order, before anything is written: "n > 0";
 * "n * 2 + 1 <= destsize", on the true value of n * 2 + 1, so a count whose
 * double does not fit in a size_t fails too.
 *
 *     bytes 00 AB FF, destsize 7   dest "00ABFF"
 *     the same with destsize 6     stops: "n * 2 + 1 <= destsize" */
STRUTIL_API void zq_byte2hex(char *dest, size_t destsize,
                             const unsigned char *src,
                             size_t n) STRUTIL_NOEXCEPT;

/* zq_hex2byte: the n characters at src, read as n / 2 pairs of hexadecimal
 * digits of either case, into n / 2 bytes at dest (the first digit of a pair
 * gives the high four bits), followed by a zero byte at dest[n / 2]. Exactly
 * n characters are read and none is refused: any character that is not a
 * hexadecimal digit, a NUL among them included, counts as 0 ("1g" gives
 * 0x10). dest must hold n / 2 + 1 bytes.
 *
 * Checked, in order, before anything is written: "dest != ((void *)0)";
 * "src != ((void *)0)"; "destsize >= n / 2 + 1"; "(n % 2) == 0". An odd n
 * with too small a buffer is reported by the capacity check.
 *
 *     "00ABff", n 6, destsize 4    dest 00 AB FF 00
 *     "", n 0, destsize 1          dest 00
 *     "abc", n 3, destsize 2       stops: "(n % 2) == 0" */
STRUTIL_API void zq_hex2byte(unsigned char *dest, size_t destsize,
                             const char *src, size_t n) STRUTIL_NOEXCEPT;

/* Misuse, in short.
 *
 * A failed check stops the process with the assertion message. The null
 * checks are those listed: dest for zq_utoa, zq_itoa, zq_utox and
 * zq_hex2byte, src for zq_hex2byte and zqclib_hexToDecimal, str for
 * zq_strtouint. zq_byte2hex checks its counts only: a null dest or src is
 * undefined behaviour (usually a crash), not a message. */

STRUTIL_END_DECLS

#endif /* STRUTIL_FORMAT_H */
