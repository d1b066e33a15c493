// Parameter lookup, on every target: nvp_find, nvp_exists, nvp_equals and
// nvp_tostring. Each makes its contract checks, then validates the list and
// finds the first pair of the name in one pass of the core (list_scan.h).
#include <string.h>

#include "internal/contract.h"
#include "nvp/list_scan.h"
#include "strutil/nvp.h"

namespace {

using strutil::nvp::ListScan;

// The list validated and the name looked up, with the validity check
// reported under `func`.
ListScan checked_scan(const char *func, const char *paramlist, const char *name) noexcept {
    const ListScan s = strutil::nvp::scan_list(paramlist, name, strlen(name));
    STRUTIL_REQUIRE_IN(func, s.valid, "nvp_valid_list(paramlist)");
    return s;
}

// nvp_find's result for a scan: only the matching pair's value is ever
// copied, so no other pair's value can make the lookup fail.
bool copy_value(const ListScan &s, char *dest, size_t destsize) noexcept {
    if (s.value == nullptr || destsize == 0) return false;
    if (s.value_len >= destsize) {
        memcpy(dest, s.value, destsize);  // truncated, without a terminator
        return false;
    }
    memcpy(dest, s.value, s.value_len);
    dest[s.value_len] = '\0';
    return true;
}

}  // namespace

extern "C" bool nvp_find(const char *paramlist, const char *name, char *dest,
                         size_t destsize) noexcept {
    STRUTIL_REQUIRE(paramlist != nullptr, "paramlist != ((void *)0)");
    STRUTIL_REQUIRE(name != nullptr, "name != ((void *)0)");
    STRUTIL_REQUIRE(dest != nullptr, "dest != ((void *)0)");
    return copy_value(checked_scan(__func__, paramlist, name), dest, destsize);
}

extern "C" bool nvp_exists(const char *paramlist, const char *name) noexcept {
    STRUTIL_REQUIRE(paramlist != nullptr, "paramlist != ((void *)0)");
    STRUTIL_REQUIRE(name != nullptr, "name != ((void *)0)");
    return checked_scan(__func__, paramlist, name).value != nullptr;
}

extern "C" bool nvp_equals(const char *paramlist, const char *name,
                           const char *value) noexcept {
    STRUTIL_REQUIRE(paramlist != nullptr, "paramlist != ((void *)0)");
    STRUTIL_REQUIRE(name != nullptr, "name != ((void *)0)");
    STRUTIL_REQUIRE(value != nullptr, "value != ((void *)0)");
    const ListScan s = checked_scan(__func__, paramlist, name);
    STRUTIL_REQUIRE(s.value != nullptr, "nvp_exists(paramlist, name)");
    // Equal as strcmp compares: the same bytes, then value's terminator
    // where the found value ends. strncmp stops at a shorter value's end.
    return strncmp(value, s.value, s.value_len) == 0 && value[s.value_len] == '\0';
}

extern "C" bool nvp_tostring(const char *paramlist, const char *name, char *buf,
                             size_t bufsize) noexcept {
    STRUTIL_REQUIRE(paramlist != nullptr, "paramlist != ((void *)0)");
    STRUTIL_REQUIRE(name != nullptr, "name != ((void *)0)");
    STRUTIL_REQUIRE(buf != nullptr, "buf != ((void *)0)");
    STRUTIL_REQUIRE(bufsize > 0, "bufsize > 0");
    return copy_value(checked_scan(__func__, paramlist, name), buf, bufsize);
}
