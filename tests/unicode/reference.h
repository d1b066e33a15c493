// Plain, obviously correct models of the Unicode functions, written from
// their rules one byte or unit at a time, for differential tests of the
// library's word-at-a-time code.
#ifndef STRUTIL_TEST_UNICODE_REFERENCE_H
#define STRUTIL_TEST_UNICODE_REFERENCE_H

#include <cstddef>
#include <cstdint>

namespace strutil_test::reference {

// UCS-2 to UTF-8: whole units only, stopping at the first that does not fit.
inline std::size_t ucs2_to_utf8(const std::uint16_t *src, std::size_t srclen,
                                unsigned char *dest, std::size_t destsize,
                                std::size_t *consumed) {
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < srclen) {
        if (o == destsize) break;
        const unsigned u = src[i];
        if (u <= 0x7F) {
            dest[o] = static_cast<unsigned char>(u);
            o += 1;
        } else if (u >= 0x800) {
            if (destsize - o < 3) break;
            dest[o] = static_cast<unsigned char>(0xE0 | ((u >> 12) & 0x0F));
            dest[o + 1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            dest[o + 2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
            o += 3;
        } else {
            if (destsize - o < 2) break;
            dest[o] = static_cast<unsigned char>(0xC0 | ((u >> 6) & 0x1F));
            dest[o + 1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
            o += 2;
        }
        ++i;
    }
    *consumed = i;
    return o;
}

// UTF-8 to UCS-2: the decoder's state machine, one byte per step. A sequence
// left unfinished by the end of the input is given back from its lead byte.
inline std::size_t utf8_to_ucs2(const unsigned char *src, std::size_t srclen,
                                std::uint16_t *dest, std::size_t destcount,
                                std::size_t *consumed) {
    std::size_t inpos = 0;
    std::size_t outpos = 0;
    unsigned pending = 0;
    unsigned seqlen = 0;
    std::uint16_t part[3] = {0, 0, 0};
    std::size_t lead = 0;
    while (inpos < srclen) {
        if (outpos == destcount) {
            *consumed = inpos;
            return outpos;
        }
        unsigned b = src[inpos];
        if (pending > 0 && b == 0x20) b = 0xA0;
        if (b <= 0x7F) {
            pending = seqlen = 0;
            dest[outpos++] = static_cast<std::uint16_t>(b);
        } else if (b <= 0xBF) {
            if (pending > 0) {
                part[seqlen - pending + 1] = static_cast<std::uint16_t>(b & 0x3F);
                --pending;
                if (pending == 0) {
                    std::uint16_t unit;
                    if (seqlen == 1)
                        unit = static_cast<std::uint16_t>((part[0] << 6) + part[1]);
                    else
                        unit = static_cast<std::uint16_t>(
                            (part[0] << 12) + (part[1] << 6) + part[2]);
                    dest[outpos++] = unit;
                    seqlen = 0;
                }
            }
        } else if (b <= 0xDF) {
            part[0] = static_cast<std::uint16_t>(b & 0x1F);
            seqlen = pending = 1;
            lead = inpos;
        } else if (b <= 0xEF) {
            part[0] = static_cast<std::uint16_t>(b & 0x0F);
            seqlen = pending = 2;
            lead = inpos;
        }
        // 0xF0 to 0xFF: ignored, in every state.
        ++inpos;
    }
    if (pending > 0) inpos = lead;
    *consumed = inpos;
    return outpos;
}

// Continuation bytes after a lead byte, by its value.
inline unsigned trail_count(unsigned c) {
    if (c >= 0xFC) return 5;
    if (c >= 0xF8) return 4;
    if (c >= 0xF0) return 3;
    if (c >= 0xE0) return 2;
    if (c >= 0xC0) return 1;
    return 0;
}

inline bool is_continuation(unsigned b) { return (b & 0xC0) == 0x80; }

// The validator's steps, in their order.
inline int utf8_validate(const unsigned char *s, std::size_t len) {
    std::size_t pos = 0;
    while (pos < len) {
        const unsigned c = s[pos];
        if (c < 0x80) {
            ++pos;
            continue;
        }
        if (c <= 0xBF) return 0;
        const unsigned n = trail_count(c);
        if (len - pos - 1 < n) return 0;
        const unsigned c1 = s[pos + 1];
        if (!is_continuation(c1)) return 0;
        switch (n) {
        case 1:
            if ((c & 0x3E) == 0) return 0;
            break;
        case 2:
            if (c == 0xE0 && (c1 & 0x20) == 0) return 0;
            break;
        case 3:
            if (c == 0xF0 && (c1 & 0x30) == 0) return 0;
            break;
        case 4:
            if (c == 0xF8 && (c1 & 0x38) == 0) return 0;
            break;
        case 5:
            if (c == 0xFE || c == 0xFF) return 0;
            if (c == 0xFC && (c1 & 0x3C) == 0) return 0;
            break;
        }
        for (unsigned k = 2; k <= n; ++k)
            if (!is_continuation(s[pos + k])) return 0;
        pos += n + 1;
    }
    return 1;
}

// A second, independent model of well-formed RFC 2279 UTF-8: decode each
// sequence to its value and require that no shorter form could hold it.
inline int utf8_wellformed_by_value(const unsigned char *s, std::size_t len) {
    static constexpr std::uint32_t min_value[7] = {0,        0,         0x80,
                                                   0x800,    0x10000,   0x200000,
                                                   0x4000000};
    std::size_t pos = 0;
    while (pos < len) {
        const unsigned c = s[pos];
        unsigned length;
        std::uint32_t value;
        if (c < 0x80) {
            length = 1;
            value = c;
        } else if (c >= 0xC0 && c < 0xE0) {
            length = 2;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c < 0xF0) {
            length = 3;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c < 0xF8) {
            length = 4;
            value = c & 0x07;
        } else if (c >= 0xF8 && c < 0xFC) {
            length = 5;
            value = c & 0x03;
        } else if (c == 0xFC || c == 0xFD) {
            length = 6;
            value = c & 0x01;
        } else {
            return 0;  // a continuation byte, 0xFE or 0xFF
        }
        if (len - pos < length) return 0;
        for (unsigned k = 1; k < length; ++k) {
            const unsigned b = s[pos + k];
            if ((b & 0xC0) != 0x80) return 0;
            value = (value << 6) | (b & 0x3F);
        }
        if (value < min_value[length]) return 0;
        pos += length;
    }
    return 1;
}

}  // namespace strutil_test::reference

#endif  // STRUTIL_TEST_UNICODE_REFERENCE_H
