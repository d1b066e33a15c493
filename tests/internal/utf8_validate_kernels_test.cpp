// Every kernel of utf8_validate that this CPU runs (the rows of
// strutil::kernels::utf8_validate_kernels: NEON, SSE2, AVX2 and the scalar
// kernel, as the build has them) against the plain validator of
// tests/unicode/reference.h, on every build and target. A row this CPU does
// not run skips (qemu-arm -cpu cortex-a9,neon=off, qemu-x86_64 -cpu
// Nehalem). Every input lies in an exact-size buffer that ends at an
// inaccessible page, so a read past its last byte faults; every test runs
// under a deadline, so a loop that stops advancing fails instead of
// hanging. Inputs come from one seed scheme (kSeed plus a number per test),
// printed with a failing input.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernels/kernel_table.h"
#include "support/guarded_page.h"
#include "unicode/reference.h"
#include "unicode/reference_inputs.h"
#include "unicode/shapes.h"

namespace {

namespace kernels = strutil::kernels;
namespace reference = strutil_test::reference;
namespace shapes = strutil_test::shapes;
using strutil_test::Bytes;
using strutil_test::hex;

constexpr unsigned kSeed = 20270105;
// A vector kernel's chunk: the borders the cases are set across.
constexpr std::size_t chunk = 64;

using Row = kernels::kernel<strutil::unicode::validate_kernel>;

// One character of code point v in the six-byte form (v < 2^31).
Bytes char_utf8(std::uint32_t v) {
    if (v < 0x80) return {static_cast<unsigned char>(v)};
    static constexpr std::uint32_t limit[] = {0x800, 0x10000, 0x200000, 0x4000000};
    static constexpr unsigned char lead[] = {0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    unsigned trail = 1;
    while (trail <= 4 && v >= limit[trail - 1]) ++trail;
    Bytes b = {static_cast<unsigned char>(lead[trail - 1] | (v >> (6 * trail)))};
    for (unsigned k = trail; k-- > 0;)
        b.push_back(static_cast<unsigned char>(0x80 | ((v >> (6 * k)) & 0x3F)));
    return b;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes r;
    for (const Bytes &p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

Bytes repeat(std::size_t n, unsigned char b) { return Bytes(n, b); }

// A kind of text: code points drawn from [lo, hi], with ASCII words between
// them where `ascii_share` of 16 says (0: none), or real-text shapes.
struct Background {
    const char *name;
    std::uint32_t lo, hi;
    unsigned ascii_share;
};

const std::vector<Background> &backgrounds() {
    static const std::vector<Background> all = {
        {"ascii", 0x20, 0x7E, 0},
        {"latin", 0x20, 0x17F, 0},
        {"cjk", 0x4E00, 0x9FFF, 0},
        {"four-byte", 0x10000, 0x10FFFF, 0},
        {"above U+10FFFF", 0x110000, 0x1FFFFF, 0},
        {"every length", 0, 0x7FFFFFFF, 0},
        {"cyrillic words", 0x410, 0x44F, 3},     // two-byte words, ~20 % ASCII
        {"hangul words", 0xAC00, 0xD7A3, 4},     // three-byte words between spaces
        {"accented prose", 0xC0, 0xFF, 15},      // ASCII with a few accents
    };
    return all;
}

// A well-formed text of exactly n bytes of the background, padded with
// ASCII where the next character would not fit.
Bytes text_of(std::mt19937 &rng, std::size_t n, const Background &bg) {
    Bytes b;
    while (b.size() < n) {
        Bytes c;
        if (bg.ascii_share != 0 && rng() % 16 < bg.ascii_share)
            c = {static_cast<unsigned char>(rng() % 5 == 0 ? ' ' : 'a' + rng() % 26)};
        else
            c = char_utf8(bg.lo + static_cast<std::uint32_t>(rng() % (bg.hi - bg.lo + 1)));
        if (b.size() + c.size() > n) c = {static_cast<unsigned char>('a' + rng() % 26)};
        b.insert(b.end(), c.begin(), c.end());
    }
    return b;
}

// The first n bytes of a well-formed text, cut back to a character
// boundary and filled up with ASCII.
Bytes first_bytes(const Bytes &text, std::size_t n) {
    std::size_t k = n < text.size() ? n : text.size();
    while (k > 0 && k < text.size() && (text[k] & 0xC0) == 0x80) --k;
    Bytes b(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(k));
    b.resize(n, 'x');
    return b;
}

// Sequences that end the vector test's proof or that it proves nothing
// about: every class of cutters(), the five- and six-byte forms and their
// overlong forms, FE and FF, whole and cut.
const std::vector<Bytes> &cases() {
    static const std::vector<Bytes> all = [] {
        std::vector<Bytes> c = strutil_test::cutters();
        const std::vector<Bytes> more = {
            {0xF8, 0x88, 0x80, 0x80, 0x80},       {0xFB, 0xBF, 0xBF, 0xBF, 0xBF},
            {0xF8, 0x87, 0xBF, 0xBF, 0xBF},       {0xF9, 0x80, 0x80, 0x80, 0x80},
            {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, {0xFD, 0x80, 0x80, 0x80, 0x80, 0x80},
            {0xFE, 0x80, 0x80, 0x80, 0x80, 0x80}, {0xFF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF},
            {0xF8, 0x88, 0x80, 0x80},             {0xFC, 0x84, 0x80, 0x80, 0x80},
            {0xF8, 0x88, 0x80, 0x80, 0x80, 0x80}, {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80, 0x80},
            {0xF0, 0x90, 0x80, 0x80, 0x80},       {0xF4, 0x90, 0x80, 0x80},
            {0xF7, 0xBF, 0xBF, 0xBF},             {0xF0, 0x90, 0x80},
            {0xE0, 0x9F, 0xBF, 0x80},             {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
            {0xF8, 0x88, 0x80, 0x80, 0x80, 0xFC, 0x84, 0x80, 0x80, 0x80, 0x80},
        };
        c.insert(c.end(), more.begin(), more.end());
        return c;
    }();
    return all;
}

std::vector<const Row *> rows() {
    std::vector<const Row *> r;
    for (const Row &k : kernels::utf8_validate_kernels) r.push_back(&k);
    return r;
}

class Utf8ValidateKernels : public testing::TestWithParam<const Row *> {
protected:
    void SetUp() override {
        if (!GetParam()->runs_here()) GTEST_SKIP() << GetParam()->name << " does not run on this CPU";
    }

    // The first n bytes of in, alone before the guard page, through the
    // kernel and the plain validator.
    testing::AssertionResult agrees(const Bytes &in, std::size_t n) {
        const unsigned char *p = page_.place_array(in.data(), n);
        const int want = reference::utf8_validate(p, n);
        const int got = GetParam()->fn(p, n);
        if (got == want) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << GetParam()->name << " gives " << got << ", the plain validator " << want
               << " (seed " << kSeed << "), for " << n << " bytes "
               << hex(Bytes(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n)));
    }
    testing::AssertionResult agrees(const Bytes &in) { return agrees(in, in.size()); }

    strutil_test::GuardedPage page_;
    // Generous for the slowest run (the 32-bit builds under qemu); a test
    // takes seconds.
    strutil_test::Deadline deadline_{60};
};

// Inputs that once got through a kernel, with the result every kernel must
// give: a pair test moved by one bit, an ASCII skip that did not advance, a
// lead C0 before a chunk with a five-byte form, which the step back to the
// scalar kernel once missed.
TEST_P(Utf8ValidateKernels, KnownFaults) {
    const struct {
        const char *what;
        Bytes in;
        int want;
    } cases[] = {
        {"continuation bytes after a whole two-byte sequence",
         join({repeat(20, 0x41), {0xC3, 0xA9, 0x80, 0x80}, repeat(80, 0x41)}), 0},
        {"ASCII chunks after one with a two-byte sequence",
         join({{0xC3, 0xA9}, repeat(462, 0x41)}), 1},
        {"C0 at the end of a chunk, a five-byte form in the next",
         join({repeat(63, 0x41), {0xC0}, repeat(10, 0x41), {0xF8, 0x88, 0x80, 0x80, 0x80},
               repeat(49, 0x41)}),
         0},
        {"E4 B8 at the end of a chunk, a five-byte form in the next",
         join({repeat(62, 0x41), {0xE4, 0xB8}, repeat(10, 0x41), {0xF8, 0x88, 0x80, 0x80, 0x80},
               repeat(49, 0x41)}),
         0},
        {"F0 90 80 at the end of a chunk, an ASCII chunk after it",
         join({repeat(61, 0x41), {0xF0, 0x90, 0x80}, repeat(64, 0x41)}), 0},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(reference::utf8_validate(c.in.data(), c.in.size()), c.want) << c.what;
        ASSERT_TRUE(agrees(c.in)) << c.what;
    }
}

// Every case at every offset of three chunks, so at every position of a
// chunk and across each border, followed by texts whose lengths put the end
// at many offsets of the last vector.
TEST_P(Utf8ValidateKernels, EveryCaseAtEveryOffsetOfAChunk) {
    std::mt19937 rng(kSeed + 1);
    for (const Background &bg : backgrounds()) {
        const Bytes before = text_of(rng, 3 * chunk, bg);
        const Bytes after = text_of(rng, chunk + 16, bg);
        for (const Bytes &c : cases()) {
            for (std::size_t at = 0; at <= 3 * chunk; ++at) {
                const Bytes in = join({first_bytes(before, at), c,
                                       first_bytes(after, (at * 7) % (chunk + 16))});
                ASSERT_TRUE(agrees(in)) << bg.name;
            }
        }
    }
}

// Every case at every distance from the end up to two chunks and a bit, in
// texts of lengths around whole chunks: the last bytes go in one chunk
// padded with zeros, at every fill.
TEST_P(Utf8ValidateKernels, EveryCaseAtEveryDistanceFromTheEnd) {
    std::mt19937 rng(kSeed + 2);
    for (const Background &bg : backgrounds()) {
        const Bytes before = text_of(rng, 4 * chunk, bg);
        const Bytes after = text_of(rng, 2 * chunk + 16, bg);
        for (const Bytes &c : cases()) {
            for (std::size_t distance = 0; distance <= 2 * chunk + 16; ++distance) {
                for (std::size_t len : {2 * chunk - 1, 2 * chunk, 3 * chunk + 1}) {
                    if (distance + c.size() > len) continue;
                    const Bytes in = join({first_bytes(before, len - distance - c.size()), c,
                                           first_bytes(after, distance)});
                    ASSERT_TRUE(agrees(in)) << bg.name;
                }
            }
        }
    }
}

// Every length from 0 to 260, where the short paths and the padded last
// chunk work, of every background and of broken and random texts, each cut
// at every length (through sequences as often as between them).
TEST_P(Utf8ValidateKernels, EveryLengthUpTo260) {
    std::mt19937 rng(kSeed + 3);
    std::vector<Bytes> texts;
    for (const Background &bg : backgrounds())
        for (int k = 0; k < 3; ++k) texts.push_back(text_of(rng, 260, bg));
    for (int k = 0; k < 8; ++k) {
        Bytes w = strutil_test::random_wellformed(rng, 260);
        w.resize(260, 0x41);
        texts.push_back(w);
        texts.push_back(strutil_test::random_bytes(rng, 260));
        Bytes broken = text_of(rng, 260, backgrounds()[5]);
        broken[rng() % 260] = static_cast<unsigned char>(rng());
        texts.push_back(broken);
    }
    for (std::size_t t = 0; t < texts.size(); ++t)
        for (std::size_t n = 0; n <= 260; ++n) ASSERT_TRUE(agrees(texts[t], n)) << "text " << t;
}

// Every character, complete and cut short, ending texts of every length up
// to 200 from every background.
TEST_P(Utf8ValidateKernels, SequencesCutOffByTheEnd) {
    std::mt19937 rng(kSeed + 4);
    std::vector<Bytes> endings = cases();
    for (std::uint32_t v : {0x41u, 0xE9u, 0x7FFu, 0x800u, 0x4E2Du, 0xFFFFu, 0x10000u, 0x1F600u,
                            0x10FFFFu, 0x1FFFFFu, 0x200000u, 0x3FFFFFFu, 0x4000000u, 0x7FFFFFFFu})
        endings.push_back(char_utf8(v));
    for (const Background &bg : backgrounds()) {
        for (std::size_t n = 0; n <= 200; n += 1 + n / 64) {
            const Bytes before = text_of(rng, n, bg);
            for (const Bytes &e : endings)
                for (std::size_t keep = 1; keep <= e.size(); ++keep)
                    ASSERT_TRUE(agrees(join({before, Bytes(e.begin(), e.begin() +
                                                                 static_cast<std::ptrdiff_t>(keep))})))
                        << bg.name;
        }
    }
}

// Each byte of well-formed texts replaced by every byte value.
TEST_P(Utf8ValidateKernels, EverySingleByteChange) {
    std::mt19937 rng(kSeed + 5);
    std::vector<Bytes> texts;
    for (const Background &bg : backgrounds()) texts.push_back(text_of(rng, 100 + rng() % 60, bg));
    texts.push_back(strutil_test::utf8_of(strutil_test::random_text_units(rng, 60, 5, 5)));
    for (const Bytes &text : texts) {
        ASSERT_TRUE(agrees(text));
        for (std::size_t at = 0; at < text.size(); ++at) {
            Bytes in = text;
            for (unsigned v = 0; v < 256; ++v) {
                in[at] = static_cast<unsigned char>(v);
                ASSERT_TRUE(agrees(in)) << "byte " << at;
            }
        }
    }
}

// Every lead byte C0 to FF, followed by each second byte at an end of a
// nibble's range and then by the continuation bytes its length calls for,
// at every place of the first chunk and across its border with the second,
// in ASCII and in three-byte text.
TEST_P(Utf8ValidateKernels, EveryLeadAndSecondByteAtEveryPlace) {
    std::mt19937 rng(kSeed + 6);
    const std::size_t size = 2 * chunk + 8;
    const Bytes ascii(size, 0x61);
    const Bytes cjk = text_of(rng, size, backgrounds()[2]);
    std::vector<unsigned char> seconds;
    for (unsigned b = 0; b < 256; b += 16) {
        seconds.push_back(static_cast<unsigned char>(b));
        seconds.push_back(static_cast<unsigned char>(b + 15));
    }
    for (const Bytes *bg : {&ascii, &cjk}) {
        for (unsigned lead = 0xC0; lead <= 0xFF; ++lead) {
            const std::size_t trail = reference::trail_count(static_cast<unsigned char>(lead));
            for (std::size_t at = 0; at < 72; ++at) {
                Bytes t = *bg;
                t[at] = static_cast<unsigned char>(lead);
                for (std::size_t k = 2; k <= trail; ++k) t[at + k] = 0xBF;
                for (unsigned char second : seconds) {
                    t[at + 1] = second;
                    ASSERT_TRUE(agrees(t)) << "lead " << lead << " at " << at;
                }
            }
        }
    }
}

// Long texts with five- and six-byte forms at spacings from under a chunk
// to several, which the vector test proves nothing about, and a defect or
// a well-formed sequence at many places after them.
TEST_P(Utf8ValidateKernels, DefectsAfterFiveAndSixByteForms) {
    std::mt19937 rng(kSeed + 7);
    const std::vector<Bytes> long_forms = {{0xF8, 0x88, 0x80, 0x80, 0x80},
                                           {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}};
    const std::vector<Bytes> last = {{0xC0, 0x80}, {0xE0, 0x9F, 0xBF}, {0x80},
                                     {0xE4, 0xB8},  {0xFE},             {0xC3, 0xA9}};
    for (std::size_t b : {1u, 2u, 3u, 6u}) {
        const Background &bg = backgrounds()[b];
        for (std::size_t spacing : {std::size_t{3}, std::size_t{30}, chunk - 7, 2 * chunk + 3, 5 * chunk}) {
            Bytes text;
            while (text.size() < 1500)
                text = join({text, text_of(rng, spacing, bg), long_forms[rng() % long_forms.size()]});
            ASSERT_TRUE(agrees(text));
            for (const Bytes &c : last) {
                for (std::size_t at = 0; at < 1500; at += 1 + rng() % 23) {
                    const Bytes in = join({first_bytes(text, at), c, text_of(rng, rng() % 200, bg)});
                    ASSERT_TRUE(agrees(in)) << bg.name << ", spacing " << spacing;
                }
            }
        }
    }
}

// A sequence cut or broken just before a chunk's border, the chunk after it
// holding a five- or six-byte form or FE at one of several places: the
// broken sequence is found wherever the kernel hands the text on.
TEST_P(Utf8ValidateKernels, BrokenSequencesBeforeFiveAndSixByteForms) {
    std::mt19937 rng(kSeed + 10);
    const std::vector<Bytes> broken = {{0xC0}, {0xC1}, {0xC2}, {0xDF}, {0xE0}, {0xE4, 0xB8},
                                       {0xE0, 0x9F}, {0xE0, 0xA0}, {0xEF}, {0xF0}, {0xF0, 0x90},
                                       {0xF0, 0x90, 0x80}, {0xF4, 0x8F, 0xBF}, {0xC3, 0xA9}};
    const std::vector<Bytes> long_forms = {{0xF8, 0x88, 0x80, 0x80, 0x80},
                                           {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80},
                                           {0xFE}};
    for (std::size_t b : {0u, 2u, 6u}) {
        const Background &bg = backgrounds()[b];
        for (std::size_t border : {chunk, 2 * chunk}) {
            for (const Bytes &c : broken) {
                for (std::size_t after : {0u, 1u, 2u}) {
                    for (std::size_t gap : {0u, 1u, 10u, 40u, 63u}) {
                        const Bytes &f = long_forms[rng() % long_forms.size()];
                        const Bytes in = join({first_bytes(text_of(rng, border, bg), border - c.size() - after),
                                               c, repeat(after, 0x41), repeat(gap, 0x41), f,
                                               text_of(rng, 70, bg)});
                        ASSERT_TRUE(agrees(in)) << bg.name;
                    }
                }
            }
        }
    }
}

// The shapes of tests/unicode/shapes.h: strays and zeros at every pair of
// offsets of a block, and the UTF-8 forms of the encoder's unit shapes,
// each whole and cut at every length of its last 70 bytes.
TEST_P(Utf8ValidateKernels, Shapes) {
    for (const auto &set : {shapes::strays_and_zeros(kSeed + 8),
                            shapes::utf8_forms(shapes::mixed_runs(kSeed + 8)),
                            shapes::utf8_forms(shapes::range_ends(kSeed + 8))}) {
        for (std::size_t s = 0; s < set.size(); ++s) {
            const Bytes &b = set[s];
            const std::size_t from = b.size() > 70 ? b.size() - 70 : 0;
            const std::size_t step = s % 7 == 0 ? 1 : 23;
            for (std::size_t n = from; n <= b.size(); n += step)
                ASSERT_TRUE(agrees(b, n)) << "shape " << s;
        }
    }
}

// Random texts of random length: well-formed text of one background or of
// all lengths with a few bytes changed, inserted or deleted, and random
// bytes.
TEST_P(Utf8ValidateKernels, RandomTexts) {
    std::mt19937 rng(kSeed + 9);
    for (int round = 0; round < 3000; ++round) {
        const std::size_t len = rng() % 1200;
        Bytes in;
        switch (rng() % 4) {
        case 0: in = strutil_test::random_bytes(rng, len); break;
        case 1: in = strutil_test::random_wellformed(rng, len / 2); break;
        default: in = text_of(rng, len, backgrounds()[rng() % backgrounds().size()]);
        }
        const unsigned edits = rng() % 4;
        for (unsigned e = 0; e < edits && !in.empty(); ++e) {
            const std::size_t at = rng() % in.size();
            switch (rng() % 3) {
            case 0: in[at] = static_cast<unsigned char>(rng()); break;
            case 1:
                in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), static_cast<unsigned char>(rng()));
                break;
            default: in.erase(in.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
        if (in.size() > page_.capacity()) in.resize(page_.capacity());
        ASSERT_TRUE(agrees(in)) << "round " << round;
    }
}

std::string row_name(const testing::TestParamInfo<const Row *> &info) { return info.param->name; }

INSTANTIATE_TEST_SUITE_P(Rows, Utf8ValidateKernels, testing::ValuesIn(rows()), row_name);

}  // namespace
