// Number conversions, on every target: zq_toint, zq_touint, zq_tolong,
// zq_toulong and zq_todouble; a text that its check turns away stops the
// process.
#include <stdlib.h>

#include "internal/contract.h"
#include "strutil/number.h"

// Each conversion reads its text afresh; nothing is carried over from the
// check, which only guards the precondition.

extern "C" int zq_toint(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    STRUTIL_REQUIRE(zq_isint(s), "zq_isint(s)");
    return atoi(s);
}

extern "C" unsigned int zq_touint(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    STRUTIL_REQUIRE(zq_isuint(s), "zq_isuint(s)");
    // The check bounds the value by 4294967295, so it fits unsigned int.
    return static_cast<unsigned int>(strtoul(s, nullptr, 10));
}

extern "C" long zq_tolong(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    STRUTIL_REQUIRE(zq_islong(s), "zq_islong(s)");
    return strtol(s, nullptr, 10);
}

extern "C" unsigned long zq_toulong(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    STRUTIL_REQUIRE(zq_isulong(s), "zq_isulong(s)");
    return strtoul(s, nullptr, 10);
}

extern "C" double zq_todouble(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    STRUTIL_REQUIRE(zq_isdouble(s), "zq_isdouble(s)");
    return strtod(s, nullptr);
}
