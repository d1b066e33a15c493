// Parameter lookup, on every target: nvp_find, nvp_exists, nvp_equals and
// nvp_tostring, each finding the first pair of a name in a list that has
// passed validation, through the pair scanner (pair_scanner.h).
#include <stdlib.h>
#include <string.h>

#include "internal/contract.h"
#include "nvp/pair_scanner.h"
#include "strutil/nvp.h"

using strutil::nvp::PairStatus;
using strutil::nvp::PairView;

// On a 64-byte boundary, as nvp_valid_list is (scanner.cpp).
extern "C" [[gnu::aligned(64)]] bool nvp_find(const char *paramlist, const char *name,
                                              char *dest, size_t destsize) noexcept {
    STRUTIL_REQUIRE(paramlist != nullptr, "paramlist != ((void *)0)");
    STRUTIL_REQUIRE(name != nullptr, "name != ((void *)0)");
    STRUTIL_REQUIRE(dest != nullptr, "dest != ((void *)0)");
    STRUTIL_REQUIRE(nvp_valid_list(paramlist), "nvp_valid_list(paramlist)");

    // Names and values are read in place; only the value of the pair that
    // matches is copied, so no other pair's value can make the search fail.
    const size_t name_len = strlen(name);
    const char *value = nullptr;
    size_t value_len = 0;
    strutil::nvp::for_each_pair(paramlist, [&](const PairView &v) {
        if (v.name_len != name_len || memcmp(v.name, name, name_len) != 0)
            return true;
        value = v.value;
        value_len = v.value_len;
        return false;
    });
    if (value == nullptr || destsize == 0) return false;
    if (value_len >= destsize) {
        memcpy(dest, value, destsize);  // truncated, without a terminator
        return false;
    }
    memcpy(dest, value, value_len);
    dest[value_len] = '\0';
    return true;
}

extern "C" bool nvp_exists(const char *paramlist, const char *name) noexcept {
    STRUTIL_REQUIRE(paramlist != nullptr, "paramlist != ((void *)0)");
    STRUTIL_REQUIRE(name != nullptr, "name != ((void *)0)");
    STRUTIL_REQUIRE(nvp_valid_list(paramlist), "nvp_valid_list(paramlist)");
    char value[NVP_BUFSIZE];
    return nvp_find(paramlist, name, value, sizeof value);
}

extern "C" bool nvp_equals(const char *paramlist, const char *name,
                           const char *value) noexcept {
    STRUTIL_REQUIRE(paramlist != nullptr, "paramlist != ((void *)0)");
    STRUTIL_REQUIRE(name != nullptr, "name != ((void *)0)");
    STRUTIL_REQUIRE(value != nullptr, "value != ((void *)0)");
    STRUTIL_REQUIRE(nvp_valid_list(paramlist), "nvp_valid_list(paramlist)");
    STRUTIL_REQUIRE(nvp_exists(paramlist, name), "nvp_exists(paramlist, name)");
    char found[NVP_BUFSIZE];
    // Fails only if the list changed under us since the check above.
    if (!nvp_find(paramlist, name, found, sizeof found)) abort();
    return strcmp(value, found) == 0;
}

extern "C" bool nvp_tostring(const char *paramlist, const char *name,
                             char *buf, size_t bufsize) noexcept {
    STRUTIL_REQUIRE(paramlist != nullptr, "paramlist != ((void *)0)");
    STRUTIL_REQUIRE(name != nullptr, "name != ((void *)0)");
    STRUTIL_REQUIRE(buf != nullptr, "buf != ((void *)0)");
    STRUTIL_REQUIRE(bufsize > 0, "bufsize > 0");
    STRUTIL_REQUIRE(nvp_valid_list(paramlist), "nvp_valid_list(paramlist)");
    return nvp_find(paramlist, name, buf, bufsize);
}
