// The scanner of the common forms of number text (number_text.h), on every
// target: read as glibc's strtol, strtoul and strtod read them, down to
// which texts they leave to the C library.
#include "zqconvert/number_text.h"

#include <ctype.h>
#include <langinfo.h>
#include <stdint.h>

namespace {

using strutil::zqconvert::is_digit;
using strutil::zqconvert::plain_point;
using strutil::zqconvert::Scan;

// Skips white space and reads a sign. False where a high byte is white space
// in this locale: the C library's reading of such a byte is left to it.
// Space, tab, newline, vertical tab, form feed and carriage return are white
// space in every locale, and signs in none, so only other bytes ask the
// locale.
bool skip_space_and_sign(const unsigned char *&p, bool &negative) noexcept {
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

// The length of the locale's decimal point where it starts at p, 0 where it
// does not, -1 where the decimal point is not a plain one.
[[gnu::noinline]] long point_at(const unsigned char *p) noexcept {
    const auto *point = reinterpret_cast<const unsigned char *>(nl_langinfo(RADIXCHAR));
    if (!plain_point(point)) return -1;
    long n = 0;
    while (point[n] != '\0' && p[n] == point[n]) ++n;
    return point[n] == '\0' ? n : 0;
}

// An exponent after an `e` or `E`: a sign and at least one digit, or none
// at all (strtod then stops before the `e`). Its magnitude saturates at
// 10^8, far beyond every exponent with a value.
const unsigned char *read_exponent(const unsigned char *p, int32_t &exponent) noexcept {
    const unsigned char *q = p + 1;
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    if (!is_digit(*q)) return p;
    int32_t e = 0;
    do {
        if (e < 100000000) e = e * 10 + (*q - '0');
        ++q;
    } while (is_digit(*q));
    exponent = negative ? -e : e;
    return q;
}

constexpr int max_kept_digits = 19;

// The significant digits read so far: the first 19 of them in m, and
// whether a digit beyond them is not 0.
struct Digits {
    uint64_t m;
    int kept;
    bool inexact;
};

// Reads a run of digits into d; count says how long the run was.
const unsigned char *read_digits(const unsigned char *p, Digits &d, long &count) noexcept {
    const unsigned char *const first = p;
    for (; is_digit(*p); ++p) {
        if (d.kept < max_kept_digits) {
            d.m = d.m * 10 + (*p - '0');
            ++d.kept;
        } else if (*p != '0') {
            d.inexact = true;
        }
    }
    count = p - first;
    return p;
}

}  // namespace

strutil::zqconvert::IntegerText strutil::zqconvert::scan_integer(
    const char *s, uint64_t limit, uint64_t negative_limit) noexcept {
    IntegerText t{Scan::junk, false, 0};
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    if (!skip_space_and_sign(p, t.negative)) {
        t.scan = Scan::library;
        return t;
    }
    const unsigned char *const first = p;
    while (*p == '0') ++p;
    // Ten significant digits reach past every limit (4294967295); an
    // eleventh is out of range at once. Nine fit 32 bits.
    const unsigned char *const significant = p;
    uint32_t high = 0;
    while (is_digit(*p) && p - significant < 9) high = high * 10 + (*p++ - '0');
    uint64_t m = high;
    if (is_digit(*p)) {
        m = uint64_t{high} * 10 + (*p++ - '0');
        if (is_digit(*p)) {
            t.scan = Scan::out_of_range;
            return t;
        }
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

strutil::zqconvert::DecimalText strutil::zqconvert::scan_decimal(const char *s) noexcept {
    DecimalText t{Scan::junk, false, true, 0, 0, 0};
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    if (!skip_space_and_sign(p, t.negative)) {
        t.scan = Scan::library;
        return t;
    }
    unsigned c = *p;
    if (!is_digit(c)) {
        // A number may also begin with the decimal point and a digit.
        const long n = point_at(p);
        if (n < 0) {
            t.scan = Scan::library;
            return t;
        }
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

    Digits d{0, 0, false};
    while (*p == '0') ++p;
    long integer_digits;  // significant ones
    p = read_digits(p, d, integer_digits);
    const int integer_kept = d.kept;
    long leading_fraction_zeros = 0;
    c = *p;
    if (c != '\0' && (c | 0x20u) != 'e') {
        const long n = point_at(p);
        if (n < 0) {
            t.scan = Scan::library;
            return t;
        }
        if (n != 0) {
            p += n;
            if (d.m == 0) {
                const unsigned char *const zeros = p;
                while (*p == '0') ++p;
                leading_fraction_zeros = p - zeros;
            }
            long fraction_digits;
            p = read_digits(p, d, fraction_digits);
        }
    }
    int32_t exponent = 0;
    if ((*p | 0x20u) == 'e') p = read_exponent(p, exponent);

    if (*p == '\0') {
        t.scan = Scan::whole;
    } else if (*p >= 0x80) {
        t.scan = Scan::library;  // the locale's case mapping could make it an `e`
        return t;
    }
    const int fraction_kept = d.kept - integer_kept;
    t.exact = !d.inexact;
    t.digits = d.m;
    t.exponent = int64_t{exponent} + (integer_digits - integer_kept) - fraction_kept -
                 leading_fraction_zeros;
    t.lead = int64_t{exponent} +
             (integer_digits > 0 ? integer_digits - 1 : -leading_fraction_zeros - 1);
    return t;
}
