/* Parameter lists: one-line texts of `name=value` pairs, each closed by `;`.
 *
 * Format. The pair count of a text is the number of `;` bytes in it. Pair 0
 * starts at the first byte, pair i at the byte after the i-th `;`. A pair
 * read from its start is a name (the longest run without `=`, white space or
 * NUL; it may be empty and may contain `;`), then `=`, then a value (the
 * longest run without `;`, white space or NUL; at least one byte; it may
 * contain `=`), then `;`. A valid parameter list has at least one pair,
 * every pair well-formed with names and values of at most 100 bytes, and only
 * white space after its final `;`.
 *
 *     mode=auto;retries=3;      valid: two pairs
 *     a=b=c;                    valid: name "a", value "b=c"
 *     x;a=1;                    valid: pairs named "x;a" and "a"
 *     a=1; b=2;                 not valid: white space between pairs
 *
 * White space is what isspace() holds for in the current locale, each byte
 * taken by its unsigned value. Names compare byte for byte, case-sensitively.
 *
 * Every function that takes a name requires a valid list: an invalid one, like
 * a null pointer, is a contract violation that stops the process with an
 * assertion message naming the failed check. */
#ifndef STRUTIL_NVP_H
#define STRUTIL_NVP_H

#include <stdbool.h>
#include <stddef.h>

#include "strutil/export.h"

/* Capacity, terminator included, of the name and value buffers that the
 * parameter-list functions use; it sets the 100-byte limit on names and
 * values. A caller's buffer of NVP_BUFSIZE bytes holds any value of a valid
 * list. */
#define NVP_BUFSIZE 101

STRUTIL_BEGIN_DECLS

/* nvp_paramcount: the number of pairs, that is of `;` bytes, in paramlist.
 * "paramlist != ((void *)0)" is checked. */
STRUTIL_API size_t nvp_paramcount(const char *paramlist) STRUTIL_NOEXCEPT;

/* nvp_valid_list: true when paramlist is a valid parameter list; false for
 * any text that breaks the format, without saying where. The text is read in
 * one pass. "paramlist != ((void *)0)" is checked. */
STRUTIL_API bool nvp_valid_list(const char *paramlist) STRUTIL_NOEXCEPT;

/* nvp_find: looks up the first pair named `name` and copies its value to
 * dest, a buffer of destsize bytes.
 *
 * Returns true when the name occurs and its value with the terminator fits:
 * dest then holds the value, NUL-terminated. Returns false when
 *   - no pair has that name: dest is left untouched;
 *   - the value is destsize bytes or longer: dest holds its first destsize
 *     bytes and no terminator;
 *   - destsize is 0: dest is left untouched.
 * Only the value of the matching pair is ever written to dest; other pairs'
 * values, however long, do not affect the result.
 *
 *     nvp_find("a=12345;b=1;", "b", buf, 4)   true, buf "1"
 *     nvp_find("a=12345;b=1;", "a", buf, 4)   false, buf "1234" unterminated
 *
 * Checked, in order: "paramlist != ((void *)0)", "name != ((void *)0)",
 * "dest != ((void *)0)", "nvp_valid_list(paramlist)". */
STRUTIL_API bool nvp_find(const char *paramlist, const char *name, char *dest,
                          size_t destsize) STRUTIL_NOEXCEPT;

/* nvp_exists: true when a pair named `name` occurs.
 * Checked, in order: "paramlist != ((void *)0)", "name != ((void *)0)",
 * "nvp_valid_list(paramlist)". */
STRUTIL_API bool nvp_exists(const char *paramlist,
                            const char *name) STRUTIL_NOEXCEPT;

/* nvp_equals: true when the value of the first pair named `name` equals
 * `value` byte for byte ("1" and "1.0" differ, and so do "a" and "A").
 * The name must occur. Checked, in order: "paramlist != ((void *)0)",
 * "name != ((void *)0)", "value != ((void *)0)", "nvp_valid_list(paramlist)",
 * "nvp_exists(paramlist, name)". */
STRUTIL_API bool nvp_equals(const char *paramlist, const char *name,
                            const char *value) STRUTIL_NOEXCEPT;

/* nvp_tostring: nvp_find into buf, a buffer of bufsize bytes; the result and
 * the contents of buf are those of nvp_find. Checked, in order:
 * "paramlist != ((void *)0)", "name != ((void *)0)", "buf != ((void *)0)",
 * "bufsize > 0", "nvp_valid_list(paramlist)". */
STRUTIL_API bool nvp_tostring(const char *paramlist, const char *name,
                              char *buf, size_t bufsize) STRUTIL_NOEXCEPT;

/* Typed access: the value of the first pair named `name`, read as a number.
 *
 * nvp_isT is true when the name occurs and its value is a well-formed number
 * of the type (zq_isT of strutil/number.h); a missing name or a malformed value
 * gives false. Checked, in order: "paramlist != ((void *)0)",
 * "name != ((void *)0)", "nvp_valid_list(paramlist)".
 *
 * nvp_toT returns the value (zq_toT). Besides the three checks above it
 * requires nvp_isT: a missing name or a malformed value stops the process
 * with "nvp_isT(paramlist, name)", for example "nvp_isint(paramlist, name)".
 *
 *     nvp_isuint("n=-1;", "n")   false: unsigned types take no minus sign
 *     nvp_toint("n=1;n=x;", "n") 1: the first pair decides */
STRUTIL_API bool nvp_isint(const char *paramlist,
                           const char *name) STRUTIL_NOEXCEPT;
STRUTIL_API bool nvp_isuint(const char *paramlist,
                            const char *name) STRUTIL_NOEXCEPT;
STRUTIL_API bool nvp_islong(const char *paramlist,
                            const char *name) STRUTIL_NOEXCEPT;
STRUTIL_API bool nvp_isulong(const char *paramlist,
                             const char *name) STRUTIL_NOEXCEPT;
STRUTIL_API bool nvp_isdouble(const char *paramlist,
                              const char *name) STRUTIL_NOEXCEPT;

STRUTIL_API int nvp_toint(const char *paramlist,
                          const char *name) STRUTIL_NOEXCEPT;
STRUTIL_API unsigned int nvp_touint(const char *paramlist,
                                    const char *name) STRUTIL_NOEXCEPT;
STRUTIL_API long nvp_tolong(const char *paramlist,
                            const char *name) STRUTIL_NOEXCEPT;
STRUTIL_API unsigned long nvp_toulong(const char *paramlist,
                                      const char *name) STRUTIL_NOEXCEPT;
STRUTIL_API double nvp_todouble(const char *paramlist,
                                const char *name) STRUTIL_NOEXCEPT;

/* Misuse, in short.
 *
 * Every function checks that its pointer arguments are not null and, where
 * it takes a name, that the list is valid, in the order its description
 * gives. A failed check stops the process with the assertion message. */

STRUTIL_END_DECLS

#endif /* STRUTIL_NVP_H */
