// The plain code each library function is measured against, where the test
// tree has no reference of the same job: formatting by std::to_chars and by
// the divide-by-10 loop, hex codecs over 256-entry tables, and the bare C
// library conversions that the number checks wrap. Every peer writes the
// same text as the library function, terminator included.
#ifndef STRUTIL_BENCH_PEERS_H
#define STRUTIL_BENCH_PEERS_H

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace strutil_bench {

inline char *to_chars_nul(char *buf, unsigned int n, int base) {
    char *end = std::to_chars(buf, buf + 15, n, base).ptr;
    *end = '\0';
    return end;
}

inline char *to_chars_nul(char *buf, int n) {
    char *end = std::to_chars(buf, buf + 15, n).ptr;
    *end = '\0';
    return end;
}

// Digits from the lowest, by n % 10 and n / 10, then turned around.
inline char *divide_by_10_utoa(char *buf, unsigned int n) {
    char rev[10];
    int k = 0;
    do {
        rev[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    char *p = buf;
    while (k > 0) *p++ = rev[--k];
    *p = '\0';
    return p;
}

// The peers of the byte codecs: a table of digit pairs, one of digit values.
struct PairTable {
    char pair[256][2];
    constexpr PairTable() : pair{} {
        for (int b = 0; b < 256; ++b) {
            pair[b][0] = "0123456789ABCDEF"[b >> 4];
            pair[b][1] = "0123456789ABCDEF"[b & 15];
        }
    }
};

struct ValueTable {
    unsigned char value[256];
    constexpr ValueTable() : value{} {
        for (int v = 0; v < 16; ++v) {
            value[static_cast<unsigned char>("0123456789abcdef"[v])] = static_cast<unsigned char>(v);
            value[static_cast<unsigned char>("0123456789ABCDEF"[v])] = static_cast<unsigned char>(v);
        }
    }
};

inline constexpr PairTable pair_table{};
inline constexpr ValueTable value_table{};

inline void table_byte2hex(char *dest, const unsigned char *src, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) std::memcpy(dest + 2 * i, pair_table.pair[src[i]], 2);
    dest[2 * n] = '\0';
}

inline void table_hex2byte(unsigned char *dest, const char *src, std::size_t n) {
    for (std::size_t i = 0; i < n / 2; ++i)
        dest[i] = static_cast<unsigned char>(
            value_table.value[static_cast<unsigned char>(src[2 * i])] << 4 |
            value_table.value[static_cast<unsigned char>(src[2 * i + 1])]);
    dest[n / 2] = 0;
}

// The bare conversions with the end position that a check asks for.
inline long bare_strtol(const char *s) {
    char *end;
    const long v = std::strtol(s, &end, 10);
    return v + (*end == '\0');
}

inline long bare_strtod(const char *s) {
    char *end;
    const double v = std::strtod(s, &end);
    return static_cast<long>(v > 0.0) + (*end == '\0');
}

}  // namespace strutil_bench

#endif  // STRUTIL_BENCH_PEERS_H
