// The common forms of number text, read by the library's own code for the
// number checks and conversions (scanned in number_text.cpp), on every
// target: optional white space, a sign, decimal digits, and for a double the
// locale's decimal point and an exponent. A scan reads a text exactly as
// glibc's strtol, strtoul and strtod read it, or says that it cannot
// (Scan::library) and leaves the text to them: a high byte where white
// space or a letter could stand (the locale's classes and case mapping
// decide there), `0x`, `inf`, `nan`, and a decimal point that is empty or
// could be taken for a digit, sign or letter.
#ifndef STRUTIL_ZQCONVERT_NUMBER_TEXT_H
#define STRUTIL_ZQCONVERT_NUMBER_TEXT_H

#include <stdint.h>

namespace strutil::zqconvert {

enum class Scan : unsigned char {
    whole,         // one number, running to the end of the text
    junk,          // no number, or one followed by something else
    out_of_range,  // an integer beyond the range asked for, whatever follows
    library,       // a form this reader leaves to the C library
};

inline bool is_digit(unsigned c) noexcept { return c - '0' < 10; }

// A decimal point this reader takes: not empty, and not beginning with
// something a number could hold in its place (a digit, a sign, an `e`, white
// space, a letter, control characters).
inline bool plain_point(const unsigned char *point) noexcept {
    const unsigned c = point[0];
    if (c >= 0x80) return true;
    return c > ' ' && c < 0x7F && !is_digit(c) && ((c | 0x20u) - 'a') >= 26 && c != '+' &&
           c != '-';
}

struct IntegerText {
    Scan scan;
    bool negative;
    uint64_t magnitude;  // when whole
};

// Base-10 digits after optional white space and a sign; the magnitude at
// most `limit` (`negative_limit` after a minus sign). A number beyond its
// limit is out of range even when junk follows it, as strtol reports ERANGE
// for the digits it read before it looks at what follows.
IntegerText scan_integer(const char *s, uint64_t limit, uint64_t negative_limit) noexcept;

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

// A double as strtod reads it: optional white space, a sign, digits with
// the locale's decimal point among or before them, an exponent.
DecimalText scan_decimal(const char *s) noexcept;

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_NUMBER_TEXT_H
