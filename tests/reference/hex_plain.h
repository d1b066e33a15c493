// Plain readings of the hexadecimal codecs and the bounded digit readers,
// one character at a time by their rules, for differential tests and
// fuzzers of the word-at-a-time code.
#ifndef STRUTIL_TEST_REFERENCE_HEX_PLAIN_H
#define STRUTIL_TEST_REFERENCE_HEX_PLAIN_H

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace strutil_ref {

// The value of a hex digit of either case; any other character counts as 0.
inline unsigned hex_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return 0;
}

inline std::string byte2hex(const unsigned char *src, std::size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[src[i] >> 4];
        out += digits[src[i] & 0x0F];
    }
    return out;
}

inline std::vector<unsigned char> hex2byte(const char *src, std::size_t n) {
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i + 1 < n; i += 2)
        out.push_back(static_cast<unsigned char>(hex_value(src[i]) << 4 |
                                                 hex_value(src[i + 1])));
    return out;
}

// Decimal digits from the start, at most n, saturating at 4294967295.
inline unsigned strtouint(const char *str, std::size_t n) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n && std::isdigit(static_cast<unsigned char>(str[i])); ++i) {
        value = value * 10 + static_cast<unsigned>(str[i] - '0');
        if (value > 4294967295u) return 4294967295u;
    }
    return static_cast<unsigned>(value);
}

// Up to n hex digits, to the NUL at most; -1 for n above 8, for an 8-digit
// reading whose first character is not 0..7, and for a non-digit.
inline int hex_to_decimal(const char *src, std::size_t n) {
    if (n > 8) return -1;
    if (n == 8 && !(src[0] >= '0' && src[0] <= '7')) return -1;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < n && src[i] != '\0'; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(src[i]))) return -1;
        value = value * 16 + hex_value(src[i]);
    }
    return static_cast<int>(value);
}

}  // namespace strutil_ref

#endif  // STRUTIL_TEST_REFERENCE_HEX_PLAIN_H
