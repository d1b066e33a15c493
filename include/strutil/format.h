/* Integer formatting into caller buffers, and hexadecimal and bounded digit
 * conversion. */
#ifndef STRUTIL_FORMAT_H
#define STRUTIL_FORMAT_H

#include <stddef.h>

#include "strutil/export.h"

STRUTIL_BEGIN_DECLS

STRUTIL_API char *zq_utoa(char *dest, size_t destsize,
                          unsigned int num) STRUTIL_NOEXCEPT;
STRUTIL_API char *zq_itoa(char *dest, size_t destsize,
                          int num) STRUTIL_NOEXCEPT;
STRUTIL_API char *zq_utox(char *dest, size_t destsize,
                          unsigned int num) STRUTIL_NOEXCEPT;

STRUTIL_API unsigned int zq_strtouint(const char *str,
                                      size_t n) STRUTIL_NOEXCEPT;
STRUTIL_API int zqclib_hexToDecimal(const char *src,
                                    size_t n) STRUTIL_NOEXCEPT;
STRUTIL_API void zq_byte2hex(char *dest, size_t destsize,
                             const unsigned char *src,
                             size_t n) STRUTIL_NOEXCEPT;
STRUTIL_API void zq_hex2byte(unsigned char *dest, size_t destsize,
                             const char *src, size_t n) STRUTIL_NOEXCEPT;

STRUTIL_END_DECLS

#endif /* STRUTIL_FORMAT_H */
