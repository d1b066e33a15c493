// The x86-64 kernels of zqclib_UTF8toUCS2 (SSE2, and AVX2 where the build
// has it) against the scalar kernel, on generated inputs from a fixed seed:
// texts of every mix of one-, two- and three-byte characters at every phase
// of a block, every cut near the end and every room near the units needed,
// single-byte changes, every repair case at every offset of a 16- and a
// 32-byte block and across block borders, sequences with bytes F0..FF
// skipped inside them longer than any block, and random bytes with random
// rooms. Every input lies in an exact-size buffer before an inaccessible
// page; every destination has guard units after its room, and the whole
// buffer (written units and untouched ones) must equal the scalar
// kernel's. Built on x86-64 builds with the x86 kernels; the AVX2 kernel's
// cases skip on a CPU that does not report AVX2 (qemu-x86_64 -cpu Nehalem).
#include "internal/kernel_choice.h"

#if STRUTIL_KERNELS_SSE2_BASELINE

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/guarded_page.h"
#include "unicode/kernels.h"
#include "unicode/reference_inputs.h"

namespace {

namespace unicode = strutil::unicode;
using strutil_test::Bytes;
using strutil_test::hex;
using strutil_test::Units;

constexpr unsigned seed = 20261224;

struct Kernel {
    const char *name;
    unicode::decode_kernel *decode;
    bool runs_here;
};

void PrintTo(const Kernel &k, std::ostream *os) { *os << k.name; }

std::vector<Kernel> x86_kernels() {
    std::vector<Kernel> k = {{"sse2", unicode::sse2::utf8_to_ucs2, true}};
#if defined(STRUTIL_AVX2_KERNELS) && defined(STRUTIL_KERNELS_CHOSEN_X86)
    k.push_back({"avx2", unicode::avx2::utf8_to_ucs2, strutil::internal::cpu_reports_avx2()});
#endif
    return k;
}

std::string kernel_name(const testing::TestParamInfo<Kernel> &info) { return info.param.name; }

// Units past the room that must keep their canary.
constexpr std::size_t guard_units = 24;
constexpr std::uint16_t canary = 0xCCCC;

// What one call gave: the whole destination buffer (room and guard units),
// the result and `consumed`.
struct Call {
    Units buffer;
    std::size_t result;
    std::size_t consumed;
    bool operator==(const Call &) const = default;
};

// Characters of every length and the ends of their ranges, for texts that
// need no repair.
const std::vector<Bytes> &characters() {
    static const std::vector<Bytes> c = {
        {0x41}, {0x00}, {0x7F}, {0x20},
        {0xC2, 0x80}, {0xC3, 0xA9}, {0xDF, 0xBF}, {0xC0, 0x80}, {0xC1, 0xBF},
        {0xE0, 0xA0, 0x80}, {0xE4, 0xB8, 0xAD}, {0xED, 0xA0, 0x80}, {0xEF, 0xBF, 0xBF},
        {0xE0, 0x80, 0x80}, {0xE2, 0x82, 0xAC},
    };
    return c;
}

// Byte strings that call for a repair rule (or sit where one could be
// mistaken for another): stray continuation bytes, spaces inside
// sequences, bytes F0..FF inside and outside sequences, sequences
// interrupted by ASCII or a new lead byte, cut-off sequences, overlong
// forms, surrogates and four-byte sequences.
const std::vector<Bytes> &repairs() {
    static const std::vector<Bytes> r = {
        {0x80}, {0xBF}, {0xA9, 0xA9},
        {0xC3, 0x20}, {0xE2, 0x20, 0x82}, {0xE2, 0x82, 0x20}, {0xE2, 0x20, 0x20},
        {0xF0}, {0xF5}, {0xF8}, {0xFE}, {0xFF},
        {0xC3, 0xF5, 0xA9}, {0xE2, 0xFF, 0x82, 0xAC}, {0xE2, 0x82, 0xF0, 0xAC},
        {0xE2, 0xF5, 0xF5, 0x82, 0xFE, 0xAC}, {0xC3, 0xF5},
        {0xC3, 0x41}, {0xE2, 0x82, 0x41}, {0xE2, 0x41}, {0xC3, 0xC3, 0xA9},
        {0xE2, 0xC3, 0xA9}, {0xE2, 0x82, 0xE2, 0x82, 0xAC}, {0xC3}, {0xE2}, {0xE2, 0x82},
        {0xC0, 0x80}, {0xE0, 0x80, 0x80}, {0xE0, 0x9F, 0xBF}, {0xED, 0xA0, 0x80},
        {0xED, 0xBF, 0xBF}, {0xF0, 0x9F, 0x98, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF},
        {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80},
    };
    return r;
}

// Texts of one kind of character each, and one of all kinds mixed.
struct Background {
    const char *name;
    std::vector<Bytes> pieces;
};

const std::vector<Background> &backgrounds() {
    static const std::vector<Background> b = {
        {"ascii", {{0x61}, {0x20}}},
        {"latin", {{0x61}, {0x62}, {0x63}, {0xC3, 0xA9}}},
        {"two-byte", {{0xC3, 0xA9}, {0xDF, 0xBF}, {0xC2, 0x80}}},
        {"cjk", {{0xE4, 0xB8, 0xAD}, {0xE3, 0x80, 0x82}}},
        {"mixed", characters()},
    };
    return b;
}

// A text of whole pieces of the background, at least n bytes long.
Bytes text_of(const Background &bg, std::mt19937 &rng, std::size_t n) {
    Bytes t;
    while (t.size() < n) {
        const Bytes &p = bg.pieces[rng() % bg.pieces.size()];
        t.insert(t.end(), p.begin(), p.end());
    }
    return t;
}

// t with r put in before byte `at` (at most t.size()).
Bytes spliced(const Bytes &t, std::size_t at, const Bytes &r) {
    Bytes m;
    m.reserve(t.size() + r.size());
    for (std::size_t k = 0; k < at; ++k) m.push_back(t[k]);
    for (unsigned char c : r) m.push_back(c);
    for (std::size_t k = at; k < t.size(); ++k) m.push_back(t[k]);
    return m;
}

// Runs of characters of fixed lengths repeated after an ASCII lead-in, so
// every pattern of one-, two- and three-byte runs meets every phase of a
// block: each run length pattern of up to three runs of 1 to 4 characters.
std::vector<Bytes> mixed_runs(std::mt19937 &rng) {
    static const Bytes by_length[3][3] = {
        {{0x41}, {0x00}, {0x7F}},
        {{0xC3, 0xA9}, {0xDF, 0xBF}, {0xC2, 0x80}},
        {{0xE4, 0xB8, 0xAD}, {0xEF, 0xBF, 0xBF}, {0xE0, 0xA0, 0x80}},
    };
    std::vector<Bytes> out;
    for (unsigned a = 0; a < 3; ++a)
        for (unsigned b = 0; b < 3; ++b)
            for (unsigned c = 0; c < 3; ++c)
                for (unsigned count = 1; count <= 4; ++count)
                    for (unsigned lead = 0; lead < 16; lead += 3) {
                        Bytes t(lead, 0x61);
                        const unsigned lens[3] = {a, b, c};
                        while (t.size() < 200)
                            for (unsigned r = 0; r < 3; ++r)
                                for (unsigned k = 0; k < (r == 1 ? 5 - count : count); ++k) {
                                    const Bytes &ch = by_length[lens[r]][rng() % 3];
                                    t.insert(t.end(), ch.begin(), ch.end());
                                }
                        out.push_back(t);
                    }
    return out;
}

class X86Utf8ToUcs2 : public testing::TestWithParam<Kernel> {
protected:
    void SetUp() override {
        if (!GetParam().runs_here) GTEST_SKIP() << GetParam().name << " does not run on this CPU";
    }

    Call call(unicode::decode_kernel *k, const unsigned char *p, std::size_t len,
              std::size_t room) {
        Call c{Units(room + guard_units, canary), 0, 0xDEAD};
        c.result = k(p, len, c.buffer.data(), room, &c.consumed);
        return c;
    }

    // The kernel and the scalar kernel on the first len bytes of in, placed
    // so that they end at an inaccessible page, with `room` units of
    // destination: the same result, `consumed` and buffer, and no guard
    // unit touched.
    void expect_same(const Bytes &in, std::size_t len, std::size_t room, unsigned s) {
        const unsigned char *p = page_.place_array(in.data(), len);
        const Call want = call(unicode::scalar::utf8_to_ucs2, p, len, room);
        const Call got = call(GetParam().decode, p, len, room);
        if (got == want) {
            for (std::size_t k = room; k < got.buffer.size(); ++k)
                ASSERT_EQ(got.buffer[k], canary) << "guard unit " << k - room << " written";
            return;
        }
        const Bytes shown(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(len));
        ADD_FAILURE() << GetParam().name << " differs from scalar, seed " << s << ", len "
                      << len << ", room " << room << "\n  input  " << hex(shown)
                      << "\n  result " << got.result << " (scalar " << want.result
                      << "), consumed " << got.consumed << " (scalar " << want.consumed
                      << ")\n  units  " << hex(got.buffer) << "\n  scalar " << hex(want.buffer);
        failures_++;
    }

    // Every cut of the last `cuts` bytes, each with full room, with room
    // one short of the units the scalar kernel writes, and with a room
    // drawn at random.
    void expect_same_cuts(const Bytes &in, std::size_t cuts, std::mt19937 &rng, unsigned s) {
        const std::size_t first = in.size() > cuts ? in.size() - cuts : 0;
        for (std::size_t len = first; len <= in.size() && failures_ < 5; ++len) {
            expect_same(in, len, len, s);
            size_t units = 0;
            {
                const unsigned char *p = page_.place_array(in.data(), len);
                Units d(len + 1);
                size_t consumed = 0;
                units = unicode::scalar::utf8_to_ucs2(p, len, d.data(), len, &consumed);
            }
            if (units > 0) expect_same(in, len, units - 1, s);
            expect_same(in, len, rng() % (len + 1), s);
        }
    }

    strutil_test::GuardedPage page_;
    int failures_ = 0;
};

// Texts that need no repair, of every kind and every run pattern: each cut
// of the last 48 bytes, with every room near what they need.
TEST_P(X86Utf8ToUcs2, CleanTextsEveryCutAndRoom) {
    std::mt19937 rng(seed);
    for (const Background &bg : backgrounds()) {
        for (std::size_t n : {65u, 80u, 130u, 300u, 1000u}) {
            const Bytes t = text_of(bg, rng, n);
            expect_same_cuts(t, 48, rng, seed);
            for (std::size_t room = 0; room <= t.size(); room += 1 + room / 16)
                expect_same(t, t.size(), room, seed);
        }
    }
    for (const Bytes &t : mixed_runs(rng)) {
        expect_same(t, t.size(), t.size(), seed);
        expect_same_cuts(t, 20, rng, seed);
    }
}

// Each byte of clean texts replaced by the bytes where some rule changes,
// decoded whole and with a room drawn at random.
TEST_P(X86Utf8ToUcs2, SingleByteChanges) {
    static constexpr unsigned char values[] = {0x00, 0x20, 0x41, 0x7F, 0x80, 0xA0, 0xBF, 0xC0,
                                               0xC3, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF5,
                                               0xF8, 0xFE, 0xFF};
    std::mt19937 rng(seed + 1);
    for (const Background &bg : backgrounds()) {
        const Bytes t = text_of(bg, rng, 160);
        for (std::size_t at = 0; at < t.size() && failures_ < 5; ++at)
            for (unsigned char v : values) {
                Bytes m = t;
                m[at] = v;
                expect_same(m, m.size(), m.size(), seed + 1);
                expect_same(m, m.size(), rng() % (m.size() + 1), seed + 1);
            }
    }
}

// Every repair case at every offset of the first three 32-byte blocks of
// each kind of text (every offset of a 16-byte block and across the borders
// of both), alone and twice, and at the very end of the input.
TEST_P(X86Utf8ToUcs2, RepairsAtEveryOffset) {
    std::mt19937 rng(seed + 2);
    for (const Background &bg : backgrounds()) {
        const Bytes t = text_of(bg, rng, 200);
        for (const Bytes &r : repairs()) {
            for (std::size_t at = 0; at < 96 && failures_ < 5; ++at) {
                const Bytes m = spliced(t, at, r);
                expect_same(m, m.size(), m.size(), seed + 2);
                expect_same(m, m.size(), rng() % (m.size() + 1), seed + 2);
                // The same repair again a block or so later.
                const Bytes twice = spliced(m, at + r.size() + 16 + rng() % 24, r);
                expect_same(twice, twice.size(), twice.size(), seed + 2);
                // Cut off right after the repair.
                expect_same(m, at + r.size(), at + r.size(), seed + 2);
            }
        }
    }
}

// Sequences with bytes F0..FF skipped inside them, longer than any block
// or repair window: the sequence completes, is interrupted, or is cut off
// by the end of the input (given back from its lead byte).
TEST_P(X86Utf8ToUcs2, LongSequencesWithSkippedBytes) {
    std::mt19937 rng(seed + 3);
    for (const Background &bg : backgrounds()) {
        const Bytes t = text_of(bg, rng, 150);
        for (std::size_t skipped : {15u, 16u, 17u, 31u, 33u, 64u, 100u}) {
            for (const Bytes &lead : {Bytes{0xC3}, Bytes{0xE2}, Bytes{0xE2, 0x82}}) {
                for (std::size_t at : {0u, 1u, 15u, 16u, 30u, 47u, 70u}) {
                    Bytes seq = lead;
                    for (std::size_t k = 0; k < skipped; ++k)
                        seq.push_back(static_cast<unsigned char>(0xF0 + rng() % 16));
                    const std::size_t cut = at + seq.size();
                    seq.push_back(lead.size() == 1 && lead[0] == 0xC3 ? 0xA9 : 0xAC);
                    if (lead.size() == 1 && lead[0] == 0xE2) seq.push_back(0xAC);
                    const Bytes m = spliced(t, at, seq);
                    expect_same(m, m.size(), m.size(), seed + 3);
                    expect_same(m, cut, cut, seed + 3);
                    expect_same_cuts(m, 8, rng, seed + 3);
                }
            }
        }
    }
}

// Random bytes drawn mostly from the values where the rules change, random
// clean texts with repairs scattered through them, every length up to 300,
// and random rooms.
TEST_P(X86Utf8ToUcs2, RandomInputsAndRooms) {
    std::mt19937 rng(seed + 4);
    for (std::size_t len = 0; len <= 300 && failures_ < 5; ++len) {
        const Bytes b = strutil_test::random_bytes(rng, len);
        expect_same(b, len, len, seed + 4);
        expect_same(b, len, rng() % (len + 1), seed + 4);
    }
    for (int round = 0; round < 400 && failures_ < 5; ++round) {
        const Background &bg = backgrounds()[rng() % backgrounds().size()];
        Bytes t = text_of(bg, rng, 64 + rng() % 2000);
        const std::size_t repairs_in = rng() % 6;
        for (std::size_t k = 0; k < repairs_in; ++k) {
            const Bytes &r = repairs()[rng() % repairs().size()];
            t = spliced(t, rng() % t.size(), r);
        }
        expect_same(t, t.size(), t.size(), seed + 4);
        expect_same(t, t.size(), rng() % (t.size() + 1), seed + 4);
        expect_same(t, t.size() - rng() % 40, t.size(), seed + 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, X86Utf8ToUcs2, testing::ValuesIn(x86_kernels()), kernel_name);

}  // namespace

#endif
