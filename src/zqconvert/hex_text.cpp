// Bounded digit readers: zq_strtouint (decimal) and zqclib_hexToDecimal.
#include <stddef.h>

#include "internal/contract.h"
#include "internal/ctype.h"
#include "strutil/format.h"
#include "zqconvert/hex_digit.h"

using strutil::internal::byte_of;
using strutil::internal::is_digit;
using strutil::internal::is_xdigit;
using strutil::zqconvert::hex2nibble;

extern "C" unsigned int zq_strtouint(const char *str, size_t n) noexcept {
    STRUTIL_REQUIRE(str != nullptr, "str");
    constexpr unsigned int max = 4294967295u;
    unsigned int value = 0;
    // The terminator is no digit, so the text is never read past its end.
    for (size_t i = 0; i < n && is_digit(str[i]); ++i) {
        const unsigned int digit = static_cast<unsigned int>(byte_of(str[i]) - '0');
        if (value > max / 10 || (value == max / 10 && digit > max % 10)) return max;
        value = value * 10 + digit;
    }
    return value;
}

extern "C" int zqclib_hexToDecimal(const char *src, size_t n) noexcept {
    STRUTIL_REQUIRE(src != nullptr, "src");
    if (n > 8) return -1;
    // Eight digits fit in an int only below 0x80000000. Only the first
    // character decides, even when the text turns out to be shorter.
    if (n == 8 && !(src[0] >= '0' && src[0] <= '7')) return -1;
    int value = 0;
    for (size_t i = 0; i < n && src[i] != '\0'; ++i) {
        if (!is_xdigit(src[i])) return -1;
        value = value * 16 + hex2nibble(src[i]);
    }
    return value;
}
