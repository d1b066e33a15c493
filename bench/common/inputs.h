// The inputs every benchmark measures, made the same way on every target so
// the host timings and the ARM instruction counts describe the same work:
// Unicode texts of four kinds, numbers of uniformly mixed length, random
// bytes with their mixed-case hex text, mixed number texts and parameter
// lists. Each is made from a fixed seed and a size.
#ifndef STRUTIL_BENCH_INPUTS_H
#define STRUTIL_BENCH_INPUTS_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace strutil_bench {

// ---- Unicode texts -----------------------------------------------------------

struct Text {
    std::vector<unsigned char> utf8;
    std::vector<std::uint16_t> units;
};

// Pure ASCII prose; Latin prose with about one letter in ten accented (two
// bytes); CJK prose, mostly three-byte ideographs with full-width
// punctuation and a few ASCII digits and spaces; a random mix of one-, two-
// and three-byte characters of the Basic Multilingual Plane (no surrogates).
enum class Kind { ascii, latin, cjk, mix };

inline constexpr const char *kind_names[] = {"ascii", "latin", "cjk", "mix"};

inline void append_utf8(std::vector<unsigned char> &b, std::uint16_t u) {
    if (u < 0x80) {
        b.push_back(static_cast<unsigned char>(u));
    } else if (u < 0x800) {
        b.push_back(static_cast<unsigned char>(0xC0 | (u >> 6)));
        b.push_back(static_cast<unsigned char>(0x80 | (u & 0x3F)));
    } else {
        b.push_back(static_cast<unsigned char>(0xE0 | (u >> 12)));
        b.push_back(static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F)));
        b.push_back(static_cast<unsigned char>(0x80 | (u & 0x3F)));
    }
}

inline std::uint16_t next_char(Kind kind, std::mt19937 &rng, unsigned &word_left) {
    static constexpr std::uint16_t accented[] = {0xE9, 0xE8, 0xE0, 0xE7, 0xF4, 0xFC,
                                                 0xF6, 0xE4, 0xF1, 0xDF, 0xC9, 0x153};
    static constexpr char punct[] = {',', '.', ';', '\n'};
    switch (kind) {
    case Kind::ascii:
    case Kind::latin:
        if (word_left == 0) {
            word_left = 2 + rng() % 9;
            return rng() % 8 == 0 ? static_cast<std::uint16_t>(punct[rng() % 4]) : 0x20;
        }
        --word_left;
        if (kind == Kind::latin && rng() % 10 == 0)
            return accented[rng() % (sizeof accented / sizeof accented[0])];
        return static_cast<std::uint16_t>('a' + rng() % 26);
    case Kind::cjk: {
        const unsigned r = rng() % 100;
        if (r < 3) return 0x3002;  // ideographic full stop
        if (r < 6) return 0xFF0C;  // full-width comma
        if (r < 8) return static_cast<std::uint16_t>('0' + rng() % 10);
        if (r < 9) return 0x20;
        return static_cast<std::uint16_t>(0x4E00 + rng() % 0x5200);
    }
    case Kind::mix:
    default:
        switch (rng() % 3) {
        case 0: return static_cast<std::uint16_t>(0x20 + rng() % 0x5F);
        case 1: return static_cast<std::uint16_t>(0x80 + rng() % 0x780);
        default: {
            std::uint16_t u;
            do u = static_cast<std::uint16_t>(0x800 + rng() % 0xF7FE);
            while (u >= 0xD800 && u <= 0xDFFF);
            return u;
        }
        }
    }
}

// A text of the kind whose UTF-8 form has at most max_bytes bytes (whole
// characters only).
inline Text make_text(Kind kind, std::size_t max_bytes) {
    std::mt19937 rng(20261222u + static_cast<unsigned>(kind));
    Text t;
    unsigned word_left = 0;
    std::vector<unsigned char> b;
    for (;;) {
        const std::uint16_t u = next_char(kind, rng, word_left);
        b.clear();
        append_utf8(b, u);
        if (t.utf8.size() + b.size() > max_bytes) break;
        t.utf8.insert(t.utf8.end(), b.begin(), b.end());
        t.units.push_back(u);
    }
    return t;
}

// UTF-8 text of mostly four-byte characters (emoji and supplementary
// ideographs, U+1F300 to U+1FAFF and U+20000 to U+2A6DF) with a space after
// every few, at most max_bytes bytes. UCS-2 cannot hold these characters, so
// only validation reads it.
inline std::vector<unsigned char> make_four_byte_text(std::size_t max_bytes) {
    std::mt19937 rng(20261224u);
    std::vector<unsigned char> b;
    for (;;) {
        unsigned char c[4];
        std::size_t n = 1;
        if (rng() % 6 == 0) {
            c[0] = 0x20;
        } else {
            const std::uint32_t cp = rng() % 2 == 0 ? 0x1F300 + rng() % 0x800
                                                    : 0x20000 + rng() % 0xA6E0;
            c[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
            c[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            c[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            c[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            n = 4;
        }
        if (b.size() + n > max_bytes) break;
        b.insert(b.end(), c, c + n);
    }
    return b;
}

// ---- numbers for formatting --------------------------------------------------

// Length 1 to 10 decimal digits uniformly, then a number of that length
// uniformly.
inline std::vector<unsigned int> mixed_unsigned(std::size_t count) {
    std::mt19937 gen(42);
    std::uniform_int_distribution<int> length_of(1, 10);
    std::vector<unsigned int> v(count);
    for (auto &x : v) {
        const int length = length_of(gen);
        std::uint64_t low = 1;
        for (int i = 1; i < length; ++i) low *= 10;
        const std::uint64_t high = length == 10 ? 4294967295u : low * 10 - 1;
        if (length == 1) low = 0;
        x = static_cast<unsigned int>(std::uniform_int_distribution<std::uint64_t>(low, high)(gen));
    }
    return v;
}

// The same lengths, magnitudes within int, half of them negative.
inline std::vector<int> mixed_signed(std::size_t count) {
    std::mt19937 gen(43);
    std::vector<int> v;
    for (unsigned int u : mixed_unsigned(count)) {
        const auto magnitude = static_cast<int>(u > INT_MAX ? u - 2147483648u : u);
        v.push_back(gen() % 2 ? -magnitude : magnitude);
    }
    return v;
}

// ---- bytes and their hex text ------------------------------------------------

struct CodecData {
    std::vector<unsigned char> bytes;
    std::vector<char> text;  // the bytes as hex, each letter's case at random
};

inline CodecData make_codec_data(std::size_t count) {
    CodecData c;
    std::mt19937 gen(7);
    c.bytes.resize(count);
    for (auto &b : c.bytes) b = static_cast<unsigned char>(gen());
    for (unsigned char b : c.bytes)
        for (unsigned v : {static_cast<unsigned>(b >> 4), b & 15u})
            c.text.push_back((gen() & 1 ? "0123456789abcdef" : "0123456789ABCDEF")[v]);
    return c;
}

// ---- number texts for the checks -----------------------------------------------

// Integers of every length and sign, the limits of both integer ranges and
// beyond them, decimals, exponents, leading white space.
class NumberTexts {
public:
    explicit NumberTexts(std::size_t count) {
        std::mt19937 rng(20261222);
        auto pick = [&](unsigned n) { return rng() % n; };
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i < count; ++i) {
            offsets.push_back(storage_.size());
            // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict)
            // on `"literal" + std::string`.
            std::string t;
            switch (pick(10)) {
                case 0: t += '-'; [[fallthrough]];
                case 1: case 2: case 3:
                    t += std::to_string(rng() % (1u << (1 + pick(31))));
                    break;
                case 4: t += std::to_string(2147483640u + pick(16)); break;
                case 5:
                    t += '-';
                    t += std::to_string(2147483640u + pick(16));
                    break;
                case 6:
                    t += std::to_string(pick(100000));
                    t += '.';
                    t += std::to_string(pick(1000));
                    break;
                case 7:
                    t += std::to_string(pick(1000));
                    t += 'e';
                    t += std::to_string(pick(400));
                    break;
                case 8:
                    t += "  ";
                    t += std::to_string(pick(1000000));
                    break;
                default:
                    t += std::to_string(4294967290u + pick(10));
                    break;
            }
            storage_.insert(storage_.end(), t.begin(), t.end());
            storage_.push_back('\0');
        }
        for (std::size_t off : offsets) texts_.push_back(storage_.data() + off);
    }
    const std::vector<const char *> &all() const { return texts_; }

private:
    std::vector<char> storage_;
    std::vector<const char *> texts_;
};

// ---- parameter lists -----------------------------------------------------------

// `param0=value0;param1=value7;...` with the given number of pairs.
inline std::string make_list(int pairs) {
    std::string s;
    for (int i = 0; i < pairs; ++i)
        s += "param" + std::to_string(i) + "=value" + std::to_string(i * 7) + ";";
    return s;
}

// ---- short calls ---------------------------------------------------------------

// One short call's share of a text: the UTF-8 bytes [utf8_offset,
// utf8_offset + utf8_len) and the UCS-2 units [unit_offset, unit_offset +
// unit_count) of the same whole characters.
struct Piece {
    std::size_t utf8_offset;
    std::size_t utf8_len;
    std::size_t unit_offset;
    std::size_t unit_count;
};

// The first `span` bytes of a text (make_text) cut into consecutive pieces of
// whole characters, each as long as fits in max_bytes UTF-8 bytes.
inline std::vector<Piece> short_pieces(const Text &t, std::size_t max_bytes, std::size_t span) {
    std::vector<Piece> pieces;
    Piece p{0, 0, 0, 0};
    for (std::size_t u = 0; u < t.units.size(); ++u) {
        const std::uint16_t unit = t.units[u];
        const std::size_t len = unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (p.utf8_offset + p.utf8_len + len > span) break;
        if (p.utf8_len + len > max_bytes) {
            pieces.push_back(p);
            p = Piece{p.utf8_offset + p.utf8_len, 0, u, 0};
        }
        p.utf8_len += len;
        ++p.unit_count;
    }
    if (p.utf8_len != 0) pieces.push_back(p);
    return pieces;
}

}  // namespace strutil_bench

#endif  // STRUTIL_BENCH_INPUTS_H
