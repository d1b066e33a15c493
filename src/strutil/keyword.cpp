// Keyword tables, on every target: the first keyword that equals a counted
// token.
#include <ctype.h>
#include <stddef.h>

#include "internal/contract.h"
#include "internal/ctype.h"
#include "strutil/edit.h"

namespace {

using strutil::internal::byte_of;

struct SameByte {
    bool operator()(char a, char b) const noexcept { return a == b; }
};

// strncasecmp's notion of equal characters: the same after the current
// locale's tolower(). Equal bytes are equal letters, which spares the two
// calls for most bytes of a match.
struct SameLetter {
    bool operator()(char a, char b) const noexcept {
        return a == b || tolower(byte_of(a)) == tolower(byte_of(b));
    }
};

// A keyword matches when its first n characters equal the token's and its
// character n is the terminator. A keyword is read up to its terminator or
// up to index n, whichever comes first, and the token only below index n.
// A keyword's terminator never matches, even a NUL inside the token, so a
// token holding a NUL matches no keyword.
template <typename Same>
int find_keyword(const char *const *table, const char *key, size_t n,
                 Same same) noexcept {
    for (size_t i = 0; table[i] != nullptr; ++i) {
        const char *word = table[i];
        size_t j = 0;
        while (j < n && word[j] != '\0' && same(word[j], key[j])) ++j;
        if (j == n && word[n] == '\0') return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

extern "C" int zq_lookup(const char *const *table, const char *key,
                         size_t n) noexcept {
    STRUTIL_REQUIRE(n > 0, "n > 0");
    return find_keyword(table, key, n, SameByte{});
}

extern "C" int zq_caselookup(const char *const *table, const char *key,
                             size_t n) noexcept {
    STRUTIL_REQUIRE(n > 0, "n > 0");
    return find_keyword(table, key, n, SameLetter{});
}
