// Decimal to double, correctly rounded to nearest, on every target: the
// value digits * 10^exponent of a scanned text (number_text.h) with at most
// 19 significant digits. Clinger's fast path where the target has hardware
// floating point, then the Eisel-Lemire method over the table of powers of
// five (power_of_five_table.h); either may decline, and the caller then asks
// strtod. Integers of up to 53 bits are placed as they stand. Only integer
// operations where the target has no floating point unit, and a
// 64x64->128-bit multiply built from 32-bit halves where the compiler has no
// 128-bit integer (32-bit ARM), so nothing here calls a run-time helper.
#ifndef STRUTIL_ZQCONVERT_DECIMAL_TO_DOUBLE_H
#define STRUTIL_ZQCONVERT_DECIMAL_TO_DOUBLE_H

#include <stdint.h>
#include <string.h>

// 32-bit ARM libraries have a text size limit: there the table holds only
// the powers of the common texts (5^-27 to 5^27), without the low words
// of 5^0 to 5^27, which are zero; strtod reads the rest.
#if !defined(STRUTIL_POWERS_FULL)
#if defined(__arm__)
#define STRUTIL_POWERS_FULL 0
#else
#define STRUTIL_POWERS_FULL 1
#endif
#endif

#include "zqconvert/power_of_five_table.h"

namespace strutil::zqconvert {

struct Product128 {
    uint64_t high;
    uint64_t low;
};

inline Product128 multiply_64x64(uint64_t a, uint64_t b) noexcept {
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
#else
    const uint64_t a_low = static_cast<uint32_t>(a), a_high = a >> 32;
    const uint64_t b_low = static_cast<uint32_t>(b), b_high = b >> 32;
    const uint64_t low_low = a_low * b_low, low_high = a_low * b_high;
    const uint64_t high_low = a_high * b_low, high_high = a_high * b_high;
    // Three 32-bit parts: below 3 * 2^32, no carry lost.
    const uint64_t middle = (low_low >> 32) + static_cast<uint32_t>(low_high) +
                            static_cast<uint32_t>(high_low);
    return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
            (middle << 32) | static_cast<uint32_t>(low_low)};
#endif
}

// Exact in binary64: 10^0 to 10^22.
inline constexpr double exact_powers_of_ten[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Clinger: digits and 10^|exponent| are both exact doubles, so one IEEE
// multiplication or division rounds the exact value once. Not on soft-float
// targets, where the operations are library calls dearer than Eisel-Lemire.
inline bool clinger(uint64_t digits, int64_t exponent, double &value) noexcept {
#if defined(__SOFTFP__)
    (void)digits, (void)exponent, (void)value;
    return false;
#else
    if (digits > (uint64_t{1} << 53) || exponent < -22 || exponent > 22) return false;
    const double d = static_cast<double>(digits);
    value = exponent < 0 ? d / exact_powers_of_ten[-exponent] : d * exact_powers_of_ten[exponent];
    return true;
#endif
}

// Eisel-Lemire for a normal, finite result: the bits of digits * 10^exponent
// rounded to nearest, ties to even; false where the 128-bit product cannot
// tell the rounding (then strtod decides) or the power lies outside the
// table. digits is not 0.
inline bool eisel_lemire(uint64_t digits, int64_t exponent, uint64_t &bits) noexcept {
    if (exponent < power_of_five_first || exponent > power_of_five_last) return false;
    const int q = static_cast<int>(exponent);
    const int leading_zeros = __builtin_clzll(digits);
    const uint64_t w = digits << leading_zeros;
    const uint64_t *const power = power_of_five[q - power_of_five_first];
    // 52 stored bits, the implicit one, a rounding bit and one that the
    // normalisation below may drop: the 9 bits under them decide whether
    // the lower word of the table can matter.
    constexpr uint64_t below_mask = 0x1FF;
    Product128 p = multiply_64x64(w, power[0]);
    if ((p.high & below_mask) == below_mask) {
#if STRUTIL_POWERS_FULL
        const uint64_t low_word = power[1];
#else
        // Held for q < 0 only: the others are zero.
        const uint64_t low_word = q < 0 ? power_of_five_low[q - power_of_five_first] : 0;
#endif
        const Product128 second = multiply_64x64(w, low_word);
        p.low += second.high;
        if (second.high > p.low) ++p.high;
        // A further carry could still reach p.high; for 5^-27..5^55 the
        // product is exact and none can.
        if (p.low == UINT64_MAX && (q < -27 || q > 55)) return false;
    }
    const int upper_bit = static_cast<int>(p.high >> 63);
    const int shift = upper_bit + 9;
    uint64_t mantissa = p.high >> shift;
    // floor(log2(10^q)) + 63 + the bias, from 217706 / 2^16 ~ log2(10).
    const int32_t power2 =
        ((217706 * q) >> 16) + 63 + upper_bit - leading_zeros + 1023;
    if (power2 <= 0) return false;
    // A tie is possible only where 5^q is exact in 64 bits (q from -4 to
    // 23 for these mantissas) and nothing but zeros was shifted out.
    if (p.low <= 1 && q >= -4 && q <= 23 && (mantissa & 3) == 1 &&
        (mantissa << shift) == p.high)
        mantissa &= ~uint64_t{1};
    mantissa += mantissa & 1;
    mantissa >>= 1;
    int32_t biased = power2;
    if (mantissa >= (uint64_t{2} << 52)) {
        mantissa = uint64_t{1} << 52;
        ++biased;
    }
    if (biased >= 0x7FF) return false;
    bits = static_cast<uint64_t>(biased) << 52 | (mantissa & ~(uint64_t{1} << 52));
    return true;
}

// The double of a scanned text's exact digits * 10^exponent, rounded to
// nearest; false where only strtod can tell.
inline bool decimal_to_double(uint64_t digits, int64_t exponent, bool negative,
                              double &value) noexcept {
    uint64_t bits;
    if (exponent == 0 && digits <= (uint64_t{1} << 53)) {
        // An integer of at most 53 bits is a double as it stands: its
        // leading one gives the exponent, the bits under it the mantissa.
        const int leading_zeros = __builtin_clzll(digits);
        bits = static_cast<uint64_t>(63 - leading_zeros + 1023) << 52 |
               (digits << leading_zeros << 1) >> 12;
        if (negative) bits |= uint64_t{1} << 63;
        memcpy(&value, &bits, sizeof value);
        return true;
    }
    if (clinger(digits, exponent, value)) {
        if (negative) value = -value;
        return true;
    }
    if (!eisel_lemire(digits, exponent, bits)) return false;
    if (negative) bits |= uint64_t{1} << 63;
    memcpy(&value, &bits, sizeof value);
    return true;
}

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_DECIMAL_TO_DOUBLE_H
