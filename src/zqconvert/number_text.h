// The common forms of number text, read by the library's own code for the
// number checks and conversions, on every target: optional white space, a
// sign, decimal digits, and for a double the locale's decimal point and an
// exponent. A scan reads a text exactly as glibc's strtol, strtoul and
// strtod read it, or says that it cannot (Scan::library) and leaves the text
// to them: a high byte where white space or a letter could stand (the
// locale's classes and case mapping decide there), `0x`, `inf`, `nan`, and a
// decimal point that is empty or could be taken for a digit, sign or letter.
#ifndef STRUTIL_ZQCONVERT_NUMBER_TEXT_H
#define STRUTIL_ZQCONVERT_NUMBER_TEXT_H

#include <langinfo.h>
#include <stdint.h>

#include "internal/ctype.h"

namespace strutil::zqconvert {

enum class Scan : unsigned char {
    whole,         // one number, running to the end of the text
    junk,          // no number, or one followed by something else
    out_of_range,  // an integer beyond the range asked for, whatever follows
    library,       // a form this reader leaves to the C library
};

inline bool is_digit(unsigned c) noexcept { return c - '0' < 10; }

// Skips white space and reads a sign. False where a high byte is white space
// in this locale: the C library's reading of such a byte is left to it.
// Space, tab, newline, vertical tab, form feed and carriage return are white
// space in every locale, and signs in none, so only other bytes ask the
// locale.
inline bool skip_space_and_sign(const unsigned char *&p, bool &negative) noexcept {
    unsigned c = *p;
    if (is_digit(c)) return true;
    for (;; c = *++p) {
        if (c == ' ' || c - '\t' < 5) continue;
        if (c == '-' || c == '+') {
            negative = c == '-';
            ++p;
            return true;
        }
        if (isspace(static_cast<int>(c)) == 0) return true;
        if (c >= 0x80) return false;
    }
}

// ---- integers ----------------------------------------------------------------

struct IntegerText {
    Scan scan;
    bool negative;
    uint64_t magnitude;  // when whole
};

// Base-10 digits after optional white space and a sign; the magnitude at
// most `limit` (`negative_limit` after a minus sign). A number beyond its
// limit is out of range even when junk follows it, as strtol reports ERANGE
// for the digits it read before it looks at what follows.
inline IntegerText scan_integer(const char *s, uint64_t limit,
                                uint64_t negative_limit) noexcept {
    IntegerText t{Scan::junk, false, 0};
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    if (!skip_space_and_sign(p, t.negative)) {
        t.scan = Scan::library;
        return t;
    }
    const unsigned char *const first = p;
    while (*p == '0') ++p;
    // Ten significant digits reach past every limit (4294967295); an
    // eleventh is out of range at once.
    const unsigned char *const significant = p;
    uint64_t m = 0;
    while (is_digit(*p)) {
        if (p - significant == 10) {
            t.scan = Scan::out_of_range;
            return t;
        }
        m = m * 10 + (*p++ - '0');
    }
    if (p == first) return t;
    if (m > (t.negative ? negative_limit : limit)) {
        t.scan = Scan::out_of_range;
        return t;
    }
    t.magnitude = m;
    t.scan = *p == '\0' ? Scan::whole : Scan::junk;
    return t;
}

// ---- decimals ----------------------------------------------------------------

struct DecimalText {
    Scan scan;
    bool negative;
    // Every significant digit is in `digits`, or only zeros were left out.
    bool exact;
    // The first 19 significant digits as an integer (0 for a zero), and the
    // value digits * 10^exponent where exact.
    uint64_t digits;
    int64_t exponent;
    // The decimal exponent of the leading significant digit: the value lies
    // in [10^lead, 10^(lead+1)).
    int64_t lead;
};

inline constexpr int max_kept_digits = 19;

// The length of the locale's decimal point where it starts at p, else 0.
inline int64_t point_at(const unsigned char *p, const unsigned char *point) noexcept {
    int64_t n = 0;
    while (point[n] != '\0' && p[n] == point[n]) ++n;
    return point[n] == '\0' ? n : 0;
}

// A decimal point this reader takes: not empty, and not beginning with
// something a number could hold in its place (a digit, a sign, an `e`, white
// space, a letter, control characters).
inline bool plain_point(const unsigned char *point) noexcept {
    const unsigned c = point[0];
    if (c >= 0x80) return true;
    return c > ' ' && c < 0x7F && !is_digit(c) && ((c | 0x20u) - 'a') >= 26 && c != '+' &&
           c != '-';
}

// An exponent after an `e` or `E`: a sign and at least one digit, or none
// at all (strtod then stops before the `e`). Its magnitude saturates at
// 10^8, far beyond every exponent with a value.
inline const unsigned char *read_exponent(const unsigned char *p, int64_t &exponent) noexcept {
    const unsigned char *q = p + 1;
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    if (!is_digit(*q)) return p;
    int64_t e = 0;
    do {
        if (e < 100000000) e = e * 10 + (*q - '0');
        ++q;
    } while (is_digit(*q));
    exponent = negative ? -e : e;
    return q;
}

inline DecimalText scan_decimal(const char *s) noexcept {
    DecimalText t{Scan::junk, false, true, 0, 0, 0};
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    if (!skip_space_and_sign(p, t.negative)) {
        t.scan = Scan::library;
        return t;
    }
    const unsigned char *point = nullptr;  // fetched once it is needed
    auto get_point = [&point]() noexcept {
        point = reinterpret_cast<const unsigned char *>(nl_langinfo(RADIXCHAR));
        return plain_point(point);
    };
    unsigned c = *p;
    if (!is_digit(c)) {
        // A number may also begin with the decimal point and a digit.
        if (!get_point()) {
            t.scan = Scan::library;
            return t;
        }
        const int64_t n = point_at(p, point);
        if (n == 0 || !is_digit(p[n])) {
            // Nothing a reader of digits takes. An infinity or a NaN (by
            // the locale's case mapping, for a high byte) is strtod's.
            if (c >= 0x80 || (c | 0x20u) == 'i' || (c | 0x20u) == 'n') t.scan = Scan::library;
            return t;
        }
    } else if (c == '0' && ((p[1] | 0x20u) == 'x' || p[1] >= 0x80)) {
        t.scan = Scan::library;  // hexadecimal, or a high byte the locale may map to `x`
        return t;
    }

    uint64_t m = 0;
    int kept = 0;
    int64_t integer_digits = 0;  // significant ones
    int64_t fraction_kept = 0;
    int64_t leading_fraction_zeros = 0;
    while (*p == '0') ++p;
    for (; is_digit(*p); ++p, ++integer_digits) {
        if (kept < max_kept_digits) {
            m = m * 10 + (*p - '0');
            ++kept;
        } else if (*p != '0') {
            t.exact = false;
        }
    }
    c = *p;
    if (c != '\0' && (c | 0x20u) != 'e') {
        if (point == nullptr && !get_point()) {
            t.scan = Scan::library;
            return t;
        }
        if (const int64_t n = point_at(p, point); n != 0) {
            p += n;
            if (m == 0) {
                while (*p == '0') {
                    ++p;
                    ++leading_fraction_zeros;
                }
            }
            for (; is_digit(*p); ++p) {
                if (kept < max_kept_digits) {
                    m = m * 10 + (*p - '0');
                    ++kept;
                    ++fraction_kept;
                } else if (*p != '0') {
                    t.exact = false;
                }
            }
        }
    }
    int64_t exponent = 0;
    if ((*p | 0x20u) == 'e') p = read_exponent(p, exponent);

    if (*p == '\0') {
        t.scan = Scan::whole;
    } else if (*p >= 0x80) {
        t.scan = Scan::library;  // the locale's case mapping could make it an `e`
        return t;
    }
    t.digits = m;
    t.exponent = exponent + (integer_digits - (kept - fraction_kept)) - fraction_kept -
                 leading_fraction_zeros;
    t.lead = exponent + (integer_digits > 0 ? integer_digits - 1 : -leading_fraction_zeros - 1);
    return t;
}

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_NUMBER_TEXT_H
