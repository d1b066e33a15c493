// Shared helpers of the Unicode tests: calls into the library with canary
// buffers, a deadline for calls that might not return, and generators of
// inputs that stress the word-at-a-time paths.
#ifndef STRUTIL_TEST_UNICODE_REFERENCE_INPUTS_H
#define STRUTIL_TEST_UNICODE_REFERENCE_INPUTS_H

#include <cstddef>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "strutil/unicode.h"
#include "unicode/reference.h"

namespace strutil_test {

using Bytes = std::vector<unsigned char>;
using Units = std::vector<std::uint16_t>;

inline constexpr unsigned char byte_canary = 0xCC;
inline constexpr std::uint16_t unit_canary = 0xCCCC;
// Room past the given capacity that must stay untouched.
inline constexpr std::size_t guard_slots = 16;

inline std::string hex(const Bytes &b) {
    std::string s;
    char buf[4];
    for (unsigned char c : b) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    return s;
}

inline std::string hex(const Units &u) {
    std::string s;
    char buf[6];
    for (std::uint16_t c : u) {
        std::snprintf(buf, sizeof buf, "%04X ", c);
        s += buf;
    }
    return s;
}

// What a conversion gave: the elements it wrote, its result, `consumed`,
// and whether every element of the buffer past the result kept its canary.
template <typename Out>
struct Conversion {
    std::vector<Out> out;
    std::size_t result;
    std::size_t consumed;
    bool rest_untouched;

    bool operator==(const Conversion &) const = default;
};

using Encoded = Conversion<unsigned char>;
using Decoded = Conversion<std::uint16_t>;

template <typename In, typename Out, typename Fn>
Conversion<Out> convert(Fn fn, const std::vector<In> &in, std::size_t room,
                        Out canary) {
    std::vector<Out> buf(room + guard_slots, canary);
    Conversion<Out> c{{}, 0, 0xDEAD, true};
    c.result = fn(in.data(), in.size(), buf.data(), room, &c.consumed);
    for (std::size_t k = c.result; k < buf.size(); ++k)
        if (buf[k] != canary) c.rest_untouched = false;
    if (c.result <= room) c.out.assign(buf.begin(), buf.begin() + c.result);
    return c;
}

inline Encoded encode(const Units &in, std::size_t room) {
    return convert(zqclib_UCS2toUTF8, in, room, byte_canary);
}
inline Encoded encode_reference(const Units &in, std::size_t room) {
    return convert(reference::ucs2_to_utf8, in, room, byte_canary);
}
inline Decoded decode(const Bytes &in, std::size_t room) {
    return convert(zqclib_UTF8toUCS2, in, room, unit_canary);
}
inline Decoded decode_reference(const Bytes &in, std::size_t room) {
    return convert(reference::utf8_to_ucs2, in, room, unit_canary);
}

// While it lives, a fast loop that stops advancing ends the test program
// with a message after `seconds`, instead of hanging the suite: the test
// fails. One at a time; its end cancels the alarm.
class Deadline {
public:
    explicit Deadline(unsigned seconds) {
        std::signal(SIGALRM, [](int) {
            static const char text[] = "a conversion did not return before its deadline\n";
            ssize_t ignored = write(2, text, sizeof text - 1);
            (void)ignored;
            _exit(1);
        });
        alarm(seconds);
    }
    ~Deadline() { alarm(0); }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;
};

inline int validate(const Bytes &in) {
    return utf8_validate(in.data(), in.size());
}

// Short byte strings of every class the decoder and validator tell apart,
// placed inside ASCII runs by the tests.
inline const std::vector<Bytes> &cutters() {
    static const std::vector<Bytes> all = {
        {0x80}, {0xBF}, {0xC3, 0xA9}, {0xC3}, {0xC0, 0x80}, {0xC1, 0xBF},
        {0xDF, 0xBF}, {0xE2, 0x82, 0xAC}, {0xE2, 0x82}, {0xE2},
        {0xE0, 0xA0, 0x80}, {0xE0, 0x9F, 0xBF}, {0xED, 0xA0, 0x80},
        {0xEF, 0xBF, 0xBF}, {0xF0, 0x9F, 0x98, 0x80}, {0xF0, 0x8F, 0xBF, 0xBF},
        {0xF5}, {0xFF}, {0xFE}, {0xC3, 0xF5, 0xA9}, {0xC3, 0x20},
        {0xE2, 0x20, 0x82}, {0xE2, 0x82, 0x20}, {0xC3, 0x41}, {0xE2, 0xC3, 0xA9},
        {0xF8, 0x88, 0x80, 0x80, 0x80}, {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80},
        {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, {0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF},
        {0x00}, {0x20}, {0x7F},
    };
    return all;
}

// An ASCII run of n bytes, with spaces among letters.
inline Bytes ascii_run(std::size_t n, unsigned seed) {
    Bytes b;
    for (std::size_t k = 0; k < n; ++k)
        b.push_back((k + seed) % 5 == 4 ? 0x20
                                        : static_cast<unsigned char>(0x61 + (k + seed) % 26));
    return b;
}

inline Bytes concat(const Bytes &a, const Bytes &b, const Bytes &c) {
    Bytes r = a;
    r.insert(r.end(), b.begin(), b.end());
    r.insert(r.end(), c.begin(), c.end());
    return r;
}

// Bytes drawn mostly from the values where the decoder's rules change.
inline Bytes random_bytes(std::mt19937 &rng, std::size_t n) {
    static constexpr unsigned char pick[] = {
        0x00, 0x20, 0x20, 0x41, 0x41, 0x41, 0x7F, 0x80, 0x9F, 0xA0, 0xA9, 0xBF,
        0xC0, 0xC1, 0xC2, 0xC3, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5,
        0xF7, 0xF8, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
    Bytes b;
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned r = static_cast<unsigned>(rng() % 64);
        if (r < sizeof pick)
            b.push_back(pick[r]);
        else
            b.push_back(static_cast<unsigned char>(rng() & 0xFF));
    }
    return b;
}

// Well-formed RFC 2279 text of n characters, lengths one to six, with long
// ASCII stretches so that word paths are entered and left often.
inline Bytes random_wellformed(std::mt19937 &rng, std::size_t n) {
    static constexpr std::uint32_t lo[] = {0, 0x80, 0x800, 0x10000, 0x200000,
                                           0x4000000};
    static constexpr std::uint32_t hi[] = {0x7F, 0x7FF, 0xFFFF, 0x1FFFFF,
                                           0x3FFFFFF, 0x7FFFFFFF};
    Bytes b;
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned r = static_cast<unsigned>(rng() % 16);
        const unsigned len = r < 9 ? 1 : r < 12 ? 2 : r < 14 ? 3 : 4 + r % 3;
        const std::uint32_t v =
            lo[len - 1] + static_cast<std::uint32_t>(rng() % (hi[len - 1] - lo[len - 1] + 1));
        if (len == 1) {
            b.push_back(static_cast<unsigned char>(v));
            continue;
        }
        static constexpr unsigned char lead_bits[] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
        b.push_back(static_cast<unsigned char>(lead_bits[len] | (v >> (6 * (len - 1)))));
        for (unsigned j = len - 1; j-- > 0;)
            b.push_back(static_cast<unsigned char>(0x80 | ((v >> (6 * j)) & 0x3F)));
    }
    return b;
}

// Units with ASCII runs and units of every encoded length.
inline Units random_units(std::mt19937 &rng, std::size_t n) {
    Units u;
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned r = static_cast<unsigned>(rng() % 16);
        if (r < 10)
            u.push_back(static_cast<std::uint16_t>(rng() % 0x80));
        else if (r < 12)
            u.push_back(static_cast<std::uint16_t>(0x80 + rng() % 0x780));
        else if (r < 15)
            u.push_back(static_cast<std::uint16_t>(0x800 + rng() % 0xF800));
        else
            u.push_back(static_cast<std::uint16_t>(r % 2 ? 0x7F : 0xFFFF));
    }
    return u;
}

// A text of n units: ASCII, two-byte and three-byte units in the given
// shares of 16 (ASCII the rest), each length's range ends among them, so
// that runs of one length and every mix of lengths occur.
inline Units random_text_units(std::mt19937 &rng, std::size_t n, unsigned two_byte,
                               unsigned three_byte) {
    static constexpr std::uint16_t ends[] = {0x0000, 0x0020, 0x007F, 0x0080, 0x07FF,
                                             0x0800, 0xD800, 0xFFFF};
    Units u;
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned r = static_cast<unsigned>(rng() % 16);
        if (rng() % 32 == 0)
            u.push_back(ends[rng() % (sizeof ends / sizeof ends[0])]);
        else if (r < two_byte)
            u.push_back(static_cast<std::uint16_t>(0x80 + rng() % 0x780));
        else if (r < two_byte + three_byte)
            u.push_back(static_cast<std::uint16_t>(0x800 + rng() % 0xF800));
        else
            u.push_back(static_cast<std::uint16_t>(0x20 + rng() % 0x5F));
    }
    return u;
}

// A text of fewer than max_len units with shares of two- and three-byte
// units drawn at random: from all ASCII or all of one length to even mixes.
inline Units random_mix_units(std::mt19937 &rng, std::size_t max_len) {
    const unsigned two_byte = static_cast<unsigned>(rng() % 17);
    const unsigned three_byte = static_cast<unsigned>(rng() % (17 - two_byte));
    return random_text_units(rng, rng() % max_len, two_byte, three_byte);
}

// The UTF-8 form of units, by the plain encoder.
inline Bytes utf8_of(const Units &u) {
    Bytes b(3 * u.size());
    std::size_t consumed = 0;
    b.resize(reference::ucs2_to_utf8(u.data(), u.size(), b.data(), b.size(), &consumed));
    return b;
}

}  // namespace strutil_test

#endif  // STRUTIL_TEST_UNICODE_REFERENCE_INPUTS_H
