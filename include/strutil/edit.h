/* String editing: in-place editing of NUL-terminated texts, prefix tests,
 * checked copies and keyword-table lookup.
 *
 * The editing functions work in place: the text keeps its start address,
 * what remains of it moves to the front of the same buffer and is terminated
 * there. They only ever shorten a text, so they take no capacity.
 *
 * White space is what isspace() holds for in the current locale; case is
 * compared as strncasecmp() compares in the current locale. Every byte is
 * taken by its unsigned value 0 to 255, so in the "C" locale white space is
 * exactly space, \t, \n, \v, \f and \r, and no byte from 128 up is white
 * space or has a case.
 *
 * Only zq_strcpy and the keyword lookups check their arguments; the other
 * functions have no error results. No function here accepts a null pointer
 * for a text, a prefix or a table. */
#ifndef STRUTIL_EDIT_H
#define STRUTIL_EDIT_H

#include <stdbool.h>
#include <stddef.h>

#include "strutil/export.h"

STRUTIL_BEGIN_DECLS

/* zq_strcpy: copies src with its terminator to dest, a buffer of destsize
 * bytes; dest then holds the same text and nothing after its terminator is
 * written.
 *
 * The text and its terminator must fit: a src of destsize bytes or longer
 * stops the process with "strlen(src) < destsize" before anything is
 * written. A destsize of 0 always fails it. The buffers must not overlap.
 *
 *     zq_strcpy(buf, 6, "hello")   buf "hello"
 *     zq_strcpy(buf, 5, "hello")   stops: "strlen(src) < destsize" */
STRUTIL_API void zq_strcpy(char *dest, size_t destsize,
                           const char *src) STRUTIL_NOEXCEPT;

/* zq_rstrip: removes the white space at the end of s by overwriting it with
 * terminators, from the last character backwards, so every position it
 * freed holds a NUL. Inner white space stays; a text of white space only
 * becomes empty; the empty text stays empty, and nothing before s is read.
 *
 *     "ab  "      becomes "ab", the two bytes after it NUL
 *     "a b\t\n"   becomes "a b" */
STRUTIL_API void zq_rstrip(char *s) STRUTIL_NOEXCEPT;

/* zq_lstrip: removes the white space at the start of s by moving the rest,
 * with its terminator, to the start of the buffer (one overlapping move).
 * Bytes after the moved terminator keep their old values. A text of white
 * space only becomes empty; a text that starts with other than white space
 * is not written.
 *
 *     "  ab"   becomes "ab": the buffer holds "ab\0b\0" */
STRUTIL_API void zq_lstrip(char *s) STRUTIL_NOEXCEPT;

/* zq_strip: zq_rstrip(s), then zq_lstrip(s). The trailing white space turns
 * into NULs first, so the left strip moves only the text that is kept.
 *
 *     " \ta b\n"   becomes "a b": the buffer holds "a b\0b\0\0" */
STRUTIL_API void zq_strip(char *s) STRUTIL_NOEXCEPT;

/* zq_strleft: removes the first n characters of s and returns s.
 *
 * With n below the length of s the characters from index n on move, with
 * the terminator, to the start of the buffer (one overlapping move); the
 * bytes after the moved terminator keep their old values. With n at least
 * the length, s becomes empty: only its first byte is written. White space
 * is not treated specially, and no n is an error.
 *
 *     zq_strleft("abcdef", 2)     "cdef"
 *     zq_strleft("abcdef", 0)     "abcdef"
 *     zq_strleft("abcdef", 100)   "": the buffer holds "\0bcdef\0" */
STRUTIL_API char *zq_strleft(char *s, size_t n) STRUTIL_NOEXCEPT;

/* zq_remove_prefix: when s begins with prefix, byte for byte, removes it as
 * zq_strleft(s, strlen(prefix)) does; otherwise leaves s untouched. Returns
 * s either way. The empty prefix leaves s unchanged; a text equal to the
 * prefix becomes empty; a text shorter than the prefix never begins with it.
 *
 *     zq_remove_prefix("tmp_file", "tmp_")   "file"
 *     zq_remove_prefix("tmp_file", "TMP_")   "tmp_file"
 *     zq_remove_prefix("tm", "tmp_")         "tm" */
STRUTIL_API char *zq_remove_prefix(char *s,
                                   const char *prefix) STRUTIL_NOEXCEPT;

/* zq_remove_prefix_nocase: zq_remove_prefix with the first strlen(prefix)
 * characters compared as strncasecmp() compares them in the current locale.
 * What is removed is always strlen(prefix) characters. Returns s.
 *
 *     zq_remove_prefix_nocase("tmp_file", "TMP_")   "file" */
STRUTIL_API char *zq_remove_prefix_nocase(char *s,
                                          const char *prefix) STRUTIL_NOEXCEPT;

/* zq_starts_with: true when s begins with prefix, byte for byte. The empty
 * prefix begins every text, the empty one included. Both texts are walked
 * together and the walk stops at the first difference or at the end of
 * prefix, so neither is read past its terminator.
 *
 *     zq_starts_with("abc", "ab")   true
 *     zq_starts_with("ab", "abc")   false
 *     zq_starts_with("Abc", "ab")   false */
STRUTIL_API bool zq_starts_with(const char *s,
                                const char *prefix) STRUTIL_NOEXCEPT;

/* Keyword tables: zq_lookup and zq_caselookup.
 *
 * table is an array of pointers to NUL-terminated keywords, ended by a null
 * pointer, in any order. The token is the n bytes from key on, n at least
 * 1; what follows them is never read and need not be a terminator, so a
 * word inside a longer text can be looked up in place.
 *
 * Returns the index of the first keyword that is exactly n characters long
 * and equals the token: byte for byte in zq_lookup, as strncasecmp()
 * compares in the current locale in zq_caselookup. A longer or shorter
 * keyword never matches, nor does the empty one. Returns -1 when no keyword
 * matches, and for an empty table (first entry null). Keywords are scanned
 * in table order, so of two matching keywords the lower index is found.
 * A keyword is read only up to its terminator or up to index n, whichever
 * comes first, and the token only below index n.
 *
 * A key whose first n bytes hold a NUL breaks the contract; such a token
 * matches no keyword and the result is -1 (a keyword's terminator never
 * equals a byte of the token, not even a NUL), so a returned index always
 * names a keyword of exactly n characters.
 *
 * An n of 0 stops the process with "n > 0", reported under the function's
 * own name, before the table is read.
 *
 *     table: "get", "set", "reset", NULL
 *     zq_lookup(table, "set name", 3)   1: only "set" is the token
 *     zq_lookup(table, "se", 2)         -1
 *     zq_lookup(table, "SET", 3)        -1
 *     zq_caselookup(table, "SET", 3)    1 */
STRUTIL_API int zq_lookup(const char *const *table, const char *key,
                          size_t n) STRUTIL_NOEXCEPT;
STRUTIL_API int zq_caselookup(const char *const *table, const char *key,
                              size_t n) STRUTIL_NOEXCEPT;

/* Misuse, in short.
 *
 * Only three checks stop the process with the assertion message:
 * "strlen(src) < destsize" in zq_strcpy and "n > 0" in zq_lookup and
 * zq_caselookup. No function here checks a pointer: a null text, prefix,
 * source, destination, key or table is undefined behaviour (usually a
 * crash), not a message. */

STRUTIL_END_DECLS

#endif /* STRUTIL_EDIT_H */
