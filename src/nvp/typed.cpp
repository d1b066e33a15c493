// Typed parameter access, on every target: nvp_isint .. nvp_isdouble and
// nvp_toint .. nvp_todouble, the value of a named pair handed to the
// number checks and conversions of the zq_ group.
#include <stdlib.h>

#include "internal/contract.h"
#include "strutil/nvp.h"
#include "strutil/number.h"

// The ten typed accessors are one family: each member is a row of the table
// below, and the two templates do the work for every row. The number rules
// are all in the zq_ checks; nothing here looks at the value text itself.

namespace {

template <typename T>
struct NumberType {
    int (*check)(const char *) noexcept;             // zq_isT
    T (*convert)(const char *) noexcept;             // zq_toT
    bool (*is)(const char *, const char *) noexcept; // nvp_isT
    const char *is_text;                             // its contract text
};

constexpr NumberType<int> kInt{zq_isint, zq_toint, nvp_isint,
                               "nvp_isint(paramlist, name)"};
constexpr NumberType<unsigned int> kUInt{zq_isuint, zq_touint, nvp_isuint,
                                         "nvp_isuint(paramlist, name)"};
constexpr NumberType<long> kLong{zq_islong, zq_tolong, nvp_islong,
                                 "nvp_islong(paramlist, name)"};
constexpr NumberType<unsigned long> kULong{zq_isulong, zq_toulong, nvp_isulong,
                                           "nvp_isulong(paramlist, name)"};
constexpr NumberType<double> kDouble{zq_isdouble, zq_todouble, nvp_isdouble,
                                     "nvp_isdouble(paramlist, name)"};

void require_list(const char *func, const char *paramlist,
                  const char *name) noexcept {
    STRUTIL_REQUIRE_IN(func, paramlist != nullptr, "paramlist != ((void *)0)");
    STRUTIL_REQUIRE_IN(func, name != nullptr, "name != ((void *)0)");
    STRUTIL_REQUIRE_IN(func, nvp_valid_list(paramlist),
                       "nvp_valid_list(paramlist)");
}

// nvp_isT, reported as `func`.
template <typename T>
bool is_number(const char *func, const NumberType<T> &type,
               const char *paramlist, const char *name) noexcept {
    require_list(func, paramlist, name);
    // NVP_BUFSIZE holds every value of a valid list, so false means only
    // that the name does not occur.
    char value[NVP_BUFSIZE];
    if (!nvp_find(paramlist, name, value, sizeof value)) return false;
    return type.check(value) != 0;
}

// nvp_toT, reported as `func`.
template <typename T>
T to_number(const char *func, const NumberType<T> &type,
            const char *paramlist, const char *name) noexcept {
    require_list(func, paramlist, name);
    STRUTIL_REQUIRE_IN(func, type.is(paramlist, name), type.is_text);
    char value[NVP_BUFSIZE];
    // Fails only if the list changed under us since the check above.
    if (!nvp_find(paramlist, name, value, sizeof value)) abort();
    return type.convert(value);
}

}  // namespace

extern "C" bool nvp_isint(const char *paramlist, const char *name) noexcept {
    return is_number(__func__, kInt, paramlist, name);
}
extern "C" bool nvp_isuint(const char *paramlist, const char *name) noexcept {
    return is_number(__func__, kUInt, paramlist, name);
}
extern "C" bool nvp_islong(const char *paramlist, const char *name) noexcept {
    return is_number(__func__, kLong, paramlist, name);
}
extern "C" bool nvp_isulong(const char *paramlist, const char *name) noexcept {
    return is_number(__func__, kULong, paramlist, name);
}
extern "C" bool nvp_isdouble(const char *paramlist, const char *name) noexcept {
    return is_number(__func__, kDouble, paramlist, name);
}

extern "C" int nvp_toint(const char *paramlist, const char *name) noexcept {
    return to_number(__func__, kInt, paramlist, name);
}
extern "C" unsigned int nvp_touint(const char *paramlist,
                                   const char *name) noexcept {
    return to_number(__func__, kUInt, paramlist, name);
}
extern "C" long nvp_tolong(const char *paramlist, const char *name) noexcept {
    return to_number(__func__, kLong, paramlist, name);
}
extern "C" unsigned long nvp_toulong(const char *paramlist,
                                     const char *name) noexcept {
    return to_number(__func__, kULong, paramlist, name);
}
extern "C" double nvp_todouble(const char *paramlist,
                               const char *name) noexcept {
    return to_number(__func__, kDouble, paramlist, name);
}
