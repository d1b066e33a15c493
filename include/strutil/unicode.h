/* Unicode text: UCS-2 <-> UTF-8 conversion and UTF-8 validation on counted
 * buffers. These functions check no argument and never stop the process. */
#ifndef STRUTIL_UNICODE_H
#define STRUTIL_UNICODE_H

#include <stddef.h>
#include <stdint.h>

#include "strutil/export.h"

STRUTIL_BEGIN_DECLS

STRUTIL_API size_t zqclib_UCS2toUTF8(const uint16_t *src, size_t srclen,
                                     unsigned char *dest, size_t destsize,
                                     size_t *consumed) STRUTIL_NOEXCEPT;
STRUTIL_API size_t zqclib_UTF8toUCS2(const unsigned char *src, size_t srclen,
                                     uint16_t *dest, size_t destcount,
                                     size_t *consumed) STRUTIL_NOEXCEPT;
STRUTIL_API int utf8_validate(const unsigned char *s,
                              size_t len) STRUTIL_NOEXCEPT;

STRUTIL_END_DECLS

#endif /* STRUTIL_UNICODE_H */
