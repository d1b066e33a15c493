/* String editing: in-place editing of NUL-terminated texts, prefix tests,
 * checked copies and keyword-table lookup. */
#ifndef STRUTIL_EDIT_H
#define STRUTIL_EDIT_H

#include <stdbool.h>
#include <stddef.h>

#include "strutil/export.h"

STRUTIL_BEGIN_DECLS

STRUTIL_API void zq_strcpy(char *dest, size_t destsize,
                           const char *src) STRUTIL_NOEXCEPT;
STRUTIL_API void zq_rstrip(char *s) STRUTIL_NOEXCEPT;
STRUTIL_API void zq_lstrip(char *s) STRUTIL_NOEXCEPT;
STRUTIL_API void zq_strip(char *s) STRUTIL_NOEXCEPT;
STRUTIL_API char *zq_strleft(char *s, size_t n) STRUTIL_NOEXCEPT;
STRUTIL_API char *zq_remove_prefix(char *s,
                                   const char *prefix) STRUTIL_NOEXCEPT;
STRUTIL_API char *zq_remove_prefix_nocase(char *s,
                                          const char *prefix) STRUTIL_NOEXCEPT;
STRUTIL_API bool zq_starts_with(const char *s,
                                const char *prefix) STRUTIL_NOEXCEPT;

STRUTIL_API int zq_lookup(const char *const *table, const char *key,
                          size_t n) STRUTIL_NOEXCEPT;
STRUTIL_API int zq_caselookup(const char *const *table, const char *key,
                              size_t n) STRUTIL_NOEXCEPT;

STRUTIL_END_DECLS

#endif /* STRUTIL_EDIT_H */
