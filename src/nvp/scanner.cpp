// The parameter-list scanner, on every target: the reader of one pair
// (nvp_get_param, pair_scanner.h), nvp_paramcount, and nvp_valid_list over
// the one-pass core (list_scan.h).
#include <string.h>

#include "internal/contract.h"
#include "internal/ctype.h"
#include "nvp/list_scan.h"
#include "nvp/pair_scanner.h"
#include "strutil/nvp.h"

namespace strutil::nvp {

using internal::is_space;

PairView read_pair(const char *start, size_t namesize,
                   size_t valuesize) noexcept {
    PairView v{PairStatus::bad_start, start, 0, nullptr, 0};
    const char *p = start;
    if (*p == '\0' || is_space(*p)) return v;

    while (*p != '\0' && !is_space(*p) && *p != '=' && v.name_len < namesize) {
        ++p;
        ++v.name_len;
    }
    if (v.name_len == namesize) {
        v.status = PairStatus::name_too_long;
        return v;
    }
    if (*p != '=') {
        v.status = PairStatus::no_equals;
        return v;
    }
    ++p;
    v.value = p;
    if (*p == '\0' || *p == ';' || is_space(*p)) {
        v.status = PairStatus::empty_value;
        return v;
    }
    while (*p != '\0' && !is_space(*p) && *p != ';' && v.value_len < valuesize) {
        ++p;
        ++v.value_len;
    }
    if (v.value_len == valuesize)
        v.status = PairStatus::value_too_long;
    else if (*p == ';')
        v.status = PairStatus::ok;
    else if (*p == '\0')
        v.status = PairStatus::unclosed;
    else
        v.status = PairStatus::space_after_value;
    return v;
}

bool nvp_get_param(const char *paramlist, size_t idx, char *name,
                   size_t namesize, char *value, size_t valuesize) noexcept {
    STRUTIL_REQUIRE(paramlist != nullptr, "paramlist != ((void *)0)");
    STRUTIL_REQUIRE(name != nullptr, "name != ((void *)0)");
    STRUTIL_REQUIRE(value != nullptr, "value != ((void *)0)");
    STRUTIL_REQUIRE(idx < nvp_paramcount(paramlist),
                    "idx < nvp_paramcount(paramlist)");

    const char *start = paramlist;
    for (; idx != 0 && *start != '\0'; ++start)
        if (*start == ';') --idx;

    const PairView v = read_pair(start, namesize, valuesize);
    switch (v.status) {
    case PairStatus::bad_start:
        return false;
    case PairStatus::name_too_long:
        memcpy(name, v.name, v.name_len);  // no room left for a terminator
        return false;
    default:
        break;
    }
    memcpy(name, v.name, v.name_len);
    name[v.name_len] = '\0';
    if (v.status == PairStatus::no_equals || v.status == PairStatus::empty_value)
        return false;

    memcpy(value, v.value, v.value_len);
    if (v.status == PairStatus::value_too_long ||
        v.status == PairStatus::space_after_value)
        return false;
    value[v.value_len] = '\0';
    return v.status == PairStatus::ok;
}

}  // namespace strutil::nvp

extern "C" size_t nvp_paramcount(const char *paramlist) noexcept {
    STRUTIL_REQUIRE(paramlist != nullptr, "paramlist != ((void *)0)");
    size_t count = 0;
    for (const char *p = strchr(paramlist, ';'); p != nullptr;
         p = strchr(p + 1, ';'))
        ++count;
    return count;
}

extern "C" bool nvp_valid_list(const char *paramlist) noexcept {
    STRUTIL_REQUIRE(paramlist != nullptr, "paramlist != ((void *)0)");
    return strutil::nvp::list_valid(paramlist);
}
