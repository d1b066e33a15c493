// The inputs every benchmark measures, made the same way on every target so
// the host timings and the ARM instruction counts describe the same work:
// Unicode texts of eleven kinds, numbers of uniformly mixed length, random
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

// The first four: pure ASCII prose; Latin prose with about one letter in
// ten accented (two bytes); CJK prose, mostly three-byte ideographs with
// full-width punctuation and a few ASCII digits and spaces; a random mix of
// one-, two- and three-byte characters of the Basic Multilingual Plane (no
// surrogates). They measure each width alone.
//
// The rest are shaped like the texts callers pass, where runs of one width
// are short and ASCII is mixed in:
// - prose: ASCII prose with 1-2 % of its letters accented;
// - words2: a two-byte script (Cyrillic, Greek, Hebrew, Arabic in turn) in
//   words of 3-9 letters between ASCII spaces and punctuation, ~20 % ASCII
//   bytes;
// - words3: a three-byte script (Devanagari, Hangul in turn) in words of
//   2-6 characters between ASCII spaces, 15-27 % ASCII bytes;
// - cjk1, cjk5, cjk10: CJK prose with 1, 5 and 10 % of its characters
//   ASCII (spaces, digits, Latin words);
// - markup: HTML-like tags and attributes around runs of non-Latin text,
//   70-85 % ASCII bytes.
enum class Kind { ascii, latin, cjk, mix, prose, words2, words3, cjk1, cjk5, cjk10, markup };

inline constexpr const char *kind_names[] = {"ascii", "latin", "cjk", "mix", "prose", "words2",
                                             "words3", "cjk1", "cjk5", "cjk10", "markup"};
inline constexpr int kind_count = sizeof kind_names / sizeof kind_names[0];
// The first kind shaped like real text: kinds [0, first_real_kind) are the
// four of one width each.
inline constexpr int first_real_kind = static_cast<int>(Kind::prose);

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

// The characters of the real-text kinds, one word or tag at a time: a
// generator keeps the word it is spelling and hands out one unit per call.
struct Speller {
    std::vector<std::uint16_t> pending;  // reversed: the next unit at the back
    unsigned script = 0;                 // which script the next word uses
};

inline void push_ascii(std::vector<std::uint16_t> &w, const char *text) {
    for (const char *c = text; *c != 0; ++c) w.push_back(static_cast<unsigned char>(*c));
}

// A word of `letters` units from [first, first + span).
inline void push_word(std::vector<std::uint16_t> &w, std::mt19937 &rng, unsigned letters,
                      std::uint16_t first, unsigned span) {
    for (unsigned i = 0; i < letters; ++i)
        w.push_back(static_cast<std::uint16_t>(first + rng() % span));
}

inline void push_latin_word(std::vector<std::uint16_t> &w, std::mt19937 &rng, unsigned letters) {
    push_word(w, rng, letters, 'a', 26);
}

// One word (or tag) of a real-text kind, with the space or punctuation after it.
inline void spell_next(Kind kind, std::mt19937 &rng, Speller &sp) {
    static constexpr char punct[] = {',', '.', ';', ':', '!', '?'};
    std::vector<std::uint16_t> w;
    auto space_or_punct = [&] {
        if (rng() % 3 == 0) w.push_back(static_cast<unsigned char>(punct[rng() % 6]));
        w.push_back(rng() % 12 == 0 ? '\n' : ' ');
    };
    switch (kind) {
    case Kind::prose: {
        const unsigned letters = 1 + rng() % 9;
        for (unsigned i = 0; i < letters; ++i) {
            static constexpr std::uint16_t accented[] = {0xE9, 0xE8, 0xE0, 0xE7, 0xF6, 0xFC,
                                                         0xE4, 0xF1, 0xDF, 0xE1};
            // About 1.5 % of letters.
            w.push_back(rng() % 200 < 3 ? accented[rng() % 10]
                                        : static_cast<std::uint16_t>('a' + rng() % 26));
        }
        space_or_punct();
        break;
    }
    case Kind::words2: {
        // Cyrillic, Greek, Hebrew, Arabic: one script per stretch of words.
        static constexpr std::uint16_t first[] = {0x430, 0x3B1, 0x5D0, 0x627};
        static constexpr unsigned span[] = {32, 25, 27, 26};
        if (rng() % 40 == 0) sp.script = (sp.script + 1) % 4;
        push_word(w, rng, 3 + rng() % 7, first[sp.script], span[sp.script]);
        space_or_punct();
        if (rng() % 3 == 0) {  // a number or a Latin name now and then
            if (rng() % 2 == 0) push_word(w, rng, 1 + rng() % 5, '0', 10);
            else push_latin_word(w, rng, 1 + rng() % 5);
            w.push_back(' ');
        }
        break;
    }
    case Kind::words3: {
        // Devanagari (U+0915..U+0939 with vowel signs) or Hangul syllables.
        if (rng() % 40 == 0) sp.script = (sp.script + 1) % 2;
        const unsigned letters = 2 + rng() % 5;
        if (sp.script == 0) push_word(w, rng, letters, 0x915, 0x25);
        else push_word(w, rng, letters, 0xAC00, 0x2BA4);
        if (rng() % 5 == 0) w.push_back(sp.script == 0 ? 0x964 : '.');  // danda or full stop
        if (rng() % 4 == 0) w.push_back(',');
        w.push_back(' ');
        if (rng() % 3 == 0) {
            if (rng() % 2 == 0) push_word(w, rng, 1 + rng() % 5, '0', 10);
            else push_latin_word(w, rng, 1 + rng() % 5);
            w.push_back(' ');
        }
        break;
    }
    case Kind::cjk1:
    case Kind::cjk5:
    case Kind::cjk10: {
        // A run of ideographs and full-width punctuation (20 characters on
        // average), then, with the chance that makes the share of ASCII
        // characters about 1, 5 or 10 %, an ASCII item of 1-4 characters
        // (2.5 on average): a number or a Latin word.
        const unsigned per_mille = kind == Kind::cjk1 ? 81 : kind == Kind::cjk5 ? 421 : 889;
        const unsigned run = 8 + rng() % 25;
        for (unsigned i = 0; i < run; ++i) {
            const unsigned r = rng() % 100;
            w.push_back(r < 4 ? 0x3001 : r < 8 ? 0x3002 : r < 10 ? 0xFF0C
                              : static_cast<std::uint16_t>(0x4E00 + rng() % 0x5200));
        }
        if (rng() % 1000 < per_mille) {
            if (rng() % 2 == 0) push_word(w, rng, 1 + rng() % 4, '0', 10);
            else push_latin_word(w, rng, 1 + rng() % 4);
        }
        break;
    }
    case Kind::markup:
    default: {
        // A tag with attributes, a run of text in a non-Latin script, a
        // closing tag; now and then a line break and indentation.
        static constexpr const char *tags[] = {"p", "span", "a", "li", "td", "div", "em"};
        static constexpr const char *attrs[] = {" class=\"item\"", " id=\"n", " href=\"/wiki/",
                                                " lang=\"ru\"", " style=\"color:#333\"", ""};
        const char *tag = tags[rng() % 7];
        push_ascii(w, "<");
        push_ascii(w, tag);
        for (unsigned n = 1 + rng() % 2; n > 0; --n) {
            const unsigned a = rng() % 6;
            push_ascii(w, attrs[a]);
            if (a == 1 || a == 2) {
                push_latin_word(w, rng, 3 + rng() % 6);
                push_ascii(w, "\"");
            }
        }
        push_ascii(w, ">");
        static constexpr std::uint16_t first[] = {0x430, 0x4E00, 0x5D0, 0x3B1, 0xAC00};
        static constexpr unsigned span[] = {32, 0x5200, 27, 25, 0x2BA4};
        const unsigned script = rng() % 5;
        const unsigned words = rng() % 3 == 0 ? 2 : 1;
        for (unsigned i = 0; i < words; ++i) {
            push_word(w, rng, 2 + rng() % 4, first[script], span[script]);
            if (i + 1 < words) w.push_back(' ');
        }
        push_ascii(w, "</");
        push_ascii(w, tag);
        push_ascii(w, ">");
        if (rng() % 4 == 0) push_ascii(w, "\n  ");
        break;
    }
    }
    sp.pending.assign(w.rbegin(), w.rend());
}

inline std::uint16_t next_char(Kind kind, std::mt19937 &rng, unsigned &word_left,
                               Speller &sp) {
    if (static_cast<int>(kind) >= first_real_kind) {
        if (sp.pending.empty()) spell_next(kind, rng, sp);
        const std::uint16_t u = sp.pending.back();
        sp.pending.pop_back();
        return u;
    }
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
    Speller sp;
    std::vector<unsigned char> b;
    for (;;) {
        const std::uint16_t u = next_char(kind, rng, word_left, sp);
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

// `count` distinct texts, each exactly `bytes` UTF-8 bytes long: whole
// characters cut from different places of `whole` (a long text of one
// kind, such as pool_source gives), the last few bytes made up with ASCII
// letters where a character would not fit. Calls of one length on texts
// that differ, so that a branch predictor cannot learn one text.
inline std::vector<Text> text_pool(const Text &whole, std::size_t bytes, std::size_t count) {
    std::vector<Text> pool;
    std::size_t unit = 0;
    std::size_t offset = 0;
    // Successive starts spread over the whole text.
    const std::size_t stride = whole.units.size() / (count + 1);
    for (std::size_t i = 0; i < count; ++i) {
        Text t;
        std::size_t u = unit;
        std::size_t o = offset;
        while (u < whole.units.size()) {
            const std::uint16_t c = whole.units[u];
            const std::size_t len = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
            if (t.utf8.size() + len > bytes) break;
            t.utf8.insert(t.utf8.end(), whole.utf8.begin() + static_cast<std::ptrdiff_t>(o),
                          whole.utf8.begin() + static_cast<std::ptrdiff_t>(o + len));
            t.units.push_back(c);
            o += len;
            ++u;
        }
        while (t.utf8.size() < bytes) {
            t.utf8.push_back('x');
            t.units.push_back('x');
        }
        pool.push_back(std::move(t));
        // Advance `stride` characters.
        for (std::size_t k = 0; k < stride && unit < whole.units.size(); ++k) {
            const std::uint16_t c = whole.units[unit++];
            offset += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    return pool;
}

// The text that text_pool cuts the pools of a kind from: 64 KiB, made
// once per kind.
inline const Text &pool_source(Kind kind) {
    static Text sources[kind_count];
    Text &t = sources[static_cast<int>(kind)];
    if (t.utf8.empty()) t = make_text(kind, 64u << 10);
    return t;
}

// The share of ASCII bytes in a text's UTF-8 form, in per cent.
inline double ascii_percent(const Text &t) {
    std::size_t ascii = 0;
    for (unsigned char c : t.utf8) ascii += c < 0x80;
    return t.utf8.empty() ? 0 : 100.0 * static_cast<double>(ascii) / static_cast<double>(t.utf8.size());
}

}  // namespace strutil_bench

#endif  // STRUTIL_BENCH_INPUTS_H
