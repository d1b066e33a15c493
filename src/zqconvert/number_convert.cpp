// Number conversions, on every target: zq_toint, zq_touint, zq_tolong,
// zq_toulong and zq_todouble; a text that its check turns away stops the
// process.
#include "internal/contract.h"
#include "strutil/number.h"
#include "zqconvert/number_reading.h"

// Each conversion makes its check and takes the value that the check read;
// nothing is kept between calls. Only a double that the library's own code
// cannot give (number_check.cpp says which) is read again, by strtod, and
// leaves errno as strtod leaves it.

extern "C" int zq_toint(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    long value;
    STRUTIL_REQUIRE(strutil::zqconvert::read_long(s, value), "zq_isint(s)");
    // The check bounds the value by the range of int on every build.
    return static_cast<int>(value);
}

extern "C" unsigned int zq_touint(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    unsigned long value;
    STRUTIL_REQUIRE(*s != '-' && strutil::zqconvert::read_ulong(s, value), "zq_isuint(s)");
    // The check bounds the value by 4294967295, so it fits unsigned int.
    return static_cast<unsigned int>(value);
}

extern "C" long zq_tolong(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    long value;
    STRUTIL_REQUIRE(strutil::zqconvert::read_long(s, value), "zq_islong(s)");
    return value;
}

extern "C" unsigned long zq_toulong(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    unsigned long value;
    STRUTIL_REQUIRE(strutil::zqconvert::read_ulong(s, value), "zq_isulong(s)");
    return value;
}

extern "C" double zq_todouble(const char *s) noexcept {
    STRUTIL_REQUIRE(s != nullptr, "s != ((void *)0)");
    double value;
    STRUTIL_REQUIRE(strutil::zqconvert::read_double_value(s, value), "zq_isdouble(s)");
    return value;
}
