// In-place editing of NUL-terminated texts, on every target. Every edit
// only shortens a text: what remains moves to the front of the same buffer,
// so no capacity is needed, and each operation counts the text once and
// moves it at most once.
#include <string.h>
#include <strings.h>

#include "internal/contract.h"
#include "internal/ctype.h"
#include "strutil/edit.h"

using strutil::internal::is_space;

extern "C" void zq_strcpy(char *dest, size_t destsize, const char *src) noexcept {
    const size_t len = strlen(src);
    STRUTIL_REQUIRE(len < destsize, "strlen(src) < destsize");
    memcpy(dest, src, len + 1);
}

extern "C" void zq_rstrip(char *s) noexcept {
    // Counting down from the length, never from a pointer to the last byte:
    // the empty text has no last byte, and nothing before s is read.
    size_t len = strlen(s);
    while (len > 0 && is_space(s[len - 1])) s[--len] = '\0';
}

extern "C" void zq_lstrip(char *s) noexcept {
    // The terminator is not white space, so the scan stops at the end.
    const char *first = s;
    while (is_space(*first)) ++first;
    if (first != s) memmove(s, first, strlen(first) + 1);
}

extern "C" void zq_strip(char *s) noexcept {
    // Right first: the left strip then moves only what is kept.
    zq_rstrip(s);
    zq_lstrip(s);
}

extern "C" char *zq_strleft(char *s, size_t n) noexcept {
    const size_t len = strlen(s);
    if (n < len)
        memmove(s, s + n, len - n + 1);
    else
        s[0] = '\0';
    return s;
}

extern "C" char *zq_remove_prefix(char *s, const char *prefix) noexcept {
    const size_t m = strlen(prefix);
    if (strncmp(s, prefix, m) == 0) zq_strleft(s, m);
    return s;
}

extern "C" char *zq_remove_prefix_nocase(char *s, const char *prefix) noexcept {
    // Equal without regard to case still means s holds at least m
    // characters: its terminator matches no character of the prefix.
    const size_t m = strlen(prefix);
    if (strncasecmp(s, prefix, m) == 0) zq_strleft(s, m);
    return s;
}

extern "C" bool zq_starts_with(const char *s, const char *prefix) noexcept {
    while (*prefix != '\0' && *prefix == *s) {
        ++prefix;
        ++s;
    }
    return *prefix == '\0';
}
