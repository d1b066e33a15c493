// Every kernel of zqclib_UTF8toUCS2 in the kernel table
// (kernels/kernel_table.h) that this CPU runs, against the plain decoder
// (unicode/reference.h), on every build: the scalar kernel everywhere, the
// NEON kernel on ARM builds (skipped under qemu-arm -cpu cortex-a9,neon=off),
// the SSE2 and AVX2 kernels on x86-64 builds (AVX2 skipped on a CPU without
// it, qemu-x86_64 -cpu Nehalem). Each comparison covers the result,
// `consumed`, every unit written and the guard units after the room, which
// must keep their canary; every input lies in an exact-size buffer that ends
// at an inaccessible page, so a read past it faults. Inputs come from the
// shapes of unicode/shapes.h and the generators below, all from fixed seeds
// that a failure prints with its input and room.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernels/kernel_table.h"
#include "support/guarded_page.h"
#include "unicode/reference_inputs.h"
#include "unicode/shapes.h"

namespace {

namespace kernels = strutil::kernels;
namespace reference = strutil_test::reference;
namespace shapes = strutil_test::shapes;
using strutil_test::Bytes;
using strutil_test::hex;
using strutil_test::Units;
using Row = kernels::kernel<strutil::unicode::decode_kernel>;

constexpr unsigned seed = 20270105;

// Units past the room that must keep their canary: more than any store
// of a vector kernel could overrun.
constexpr std::size_t guard_units = 40;
constexpr std::uint16_t canary = 0xCCCC;

// A row of the table, as a test parameter that prints as its name.
struct Kernel {
    const Row *row;
};

void PrintTo(const Kernel &k, std::ostream *os) { *os << k.row->name; }

std::vector<Kernel> rows() {
    std::vector<Kernel> r;
    for (const Row &k : kernels::utf8_to_ucs2_kernels) r.push_back({&k});
    return r;
}

std::string row_name(const testing::TestParamInfo<Kernel> &info) { return info.param.row->name; }

// What one call gave: the whole destination (room and guard units), the
// result and `consumed`.
struct Call {
    Units buffer;
    std::size_t result;
    std::size_t consumed;
    bool operator==(const Call &) const = default;
};

// Characters of every length and the ends of their ranges: texts of them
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

// Byte strings that call for a repair rule, or sit where one could be
// mistaken for another: stray continuation bytes, spaces inside sequences,
// bytes F0..FF inside and outside sequences, sequences interrupted by ASCII
// or by a new lead byte, cut-off sequences, overlong forms, surrogates and
// four- to six-byte sequences.
const std::vector<Bytes> &repairs() {
    static const std::vector<Bytes> r = [] {
        std::vector<Bytes> all = strutil_test::cutters();
        const std::vector<Bytes> more = {
            {0xA9, 0xA9}, {0xC3, 0x20, 0x20}, {0xE2, 0x20, 0x20},
            {0xE2, 0xF5, 0x82, 0xFF, 0xAC}, {0xE2, 0x82, 0xF8}, {0xE2, 0xFF, 0x82, 0xAC},
            {0xE2, 0x82, 0xF0, 0xAC}, {0xE2, 0xF5, 0xF5, 0x82, 0xFE, 0xAC}, {0xC3, 0xF5},
            {0xC3, 0xE2, 0x82}, {0xE2, 0x82, 0x41}, {0xE2, 0x41}, {0xC3, 0xC3, 0xA9},
            {0xE2, 0x82, 0xE2, 0x82, 0xAC}, {0xE4, 0x80, 0x41}, {0xC1, 0x81},
            {0xE0, 0x80, 0x80}, {0xED, 0xBF, 0xBF}, {0xF4, 0x8F, 0xBF, 0xBF},
            {0xBF, 0xC3, 0xA9}, {0xF8}, {0xF0},
        };
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }();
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
        {"words3", {{0xE0, 0xA4, 0x95}, {0xED, 0x95, 0x9C}, {0x20}}},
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

// Texts of well-formed characters: each of `units` characters, two- and
// three-byte ones in the given shares of 16, ASCII the rest.
struct Mix {
    std::size_t units;
    unsigned two_byte, three_byte;
};

std::vector<Bytes> texts_of(std::mt19937 &rng, std::initializer_list<Mix> mixes) {
    std::vector<Bytes> t;
    for (const Mix &m : mixes)
        t.push_back(strutil_test::utf8_of(
            strutil_test::random_text_units(rng, m.units, m.two_byte, m.three_byte)));
    return t;
}

// t with r put in before byte `at` (at most t.size()).
Bytes spliced(const Bytes &t, std::size_t at, const Bytes &r) {
    Bytes m(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(at));
    m.insert(m.end(), r.begin(), r.end());
    m.insert(m.end(), t.begin() + static_cast<std::ptrdiff_t>(at), t.end());
    return m;
}

class Utf8ToUcs2Kernels : public testing::TestWithParam<Kernel> {
protected:
    void SetUp() override {
        if (!GetParam().row->runs_here()) GTEST_SKIP() << GetParam().row->name << " does not run here";
    }

    template <typename Fn>
    Call call(Fn fn, const unsigned char *p, std::size_t len, std::size_t room) {
        Call c{Units(room + guard_units, canary), 0, 0xDEAD};
        c.result = fn(p, len, c.buffer.data(), room, &c.consumed);
        return c;
    }

    // The units the plain decoder writes for the first len bytes of in
    // with room for them all.
    std::size_t units_of(const Bytes &in, std::size_t len) {
        std::size_t consumed = 0;
        Units d(len + 1);
        return reference::utf8_to_ucs2(in.data(), len, d.data(), len, &consumed);
    }

    // The kernel and the plain decoder on the first len bytes of in, placed
    // to end at an inaccessible page, with `room` units of destination: the
    // same result, `consumed` and buffer, guard units included.
    void expect_same(const Bytes &in, std::size_t len, std::size_t room, unsigned s) {
        if (failures_ >= 5) return;
        const unsigned char *p = page_.place_array(in.data(), len);
        const Call want = call(reference::utf8_to_ucs2, p, len, room);
        const Call got = call(GetParam().row->fn, p, len, room);
        if (got == want) return;
        const Bytes shown(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(len));
        ADD_FAILURE() << GetParam().row->name << " differs from the plain decoder, seed " << s
                      << ", len " << len << ", room " << room << "\n  input  " << hex(shown)
                      << "\n  result " << got.result << " (plain " << want.result
                      << "), consumed " << got.consumed << " (plain " << want.consumed
                      << ")\n  units  " << hex(got.buffer) << "\n  plain  " << hex(want.buffer);
        ++failures_;
    }

    // The whole input with the rooms where the output check falls at or
    // near the end: none, one, half, one short of the units, exactly them,
    // one more, the input's length, and one drawn at random.
    void expect_same_rooms(const Bytes &in, std::size_t len, std::mt19937 &rng, unsigned s) {
        const std::size_t units = units_of(in, len);
        const std::size_t rooms[] = {0,     1,         units / 2, units - (units > 0),
                                     units, units + 1, len,       rng() % (len + 2)};
        for (std::size_t room : rooms) expect_same(in, len, room, s);
    }

    // Every cut of the last `cuts` bytes, each with full room, with room
    // one short of the units, and with a room drawn at random.
    void expect_same_cuts(const Bytes &in, std::size_t cuts, std::mt19937 &rng, unsigned s) {
        const std::size_t first = in.size() > cuts ? in.size() - cuts : 0;
        for (std::size_t len = first; len <= in.size(); ++len) {
            expect_same(in, len, len, s);
            const std::size_t units = units_of(in, len);
            if (units > 0) expect_same(in, len, units - 1, s);
            expect_same(in, len, rng() % (len + 1), s);
        }
    }

    strutil_test::GuardedPage page_;
    int failures_ = 0;
};

// The shapes of unicode/shapes.h: every mix of one-, two- and three-byte
// runs at every phase, the ends of each length's range, zero and stray
// bytes at every offset; whole, cut near the end, and with a room drawn at
// random.
TEST_P(Utf8ToUcs2Kernels, Shapes) {
    std::mt19937 rng(seed);
    std::vector<Bytes> all = shapes::utf8_forms(shapes::mixed_runs(seed));
    const std::vector<Bytes> ends = shapes::utf8_forms(shapes::range_ends(seed + 1));
    all.insert(all.end(), ends.begin(), ends.end());
    const std::vector<Bytes> strays = shapes::strays_and_zeros(seed + 2);
    for (std::size_t k = 0; k < strays.size(); k += 7) all.push_back(strays[k]);
    for (const Bytes &t : all) {
        expect_same(t, t.size(), t.size(), seed);
        expect_same(t, t.size() - rng() % 48, t.size(), seed);
        expect_same(t, t.size(), rng() % (t.size() + 1), seed);
    }
}

// Texts of every kind that need no repair: each cut of the last 48 bytes
// with the rooms near what they need, and rooms in steps over the whole.
TEST_P(Utf8ToUcs2Kernels, CleanTextsEveryCutAndRoom) {
    std::mt19937 rng(seed + 3);
    for (const Background &bg : backgrounds()) {
        for (std::size_t n : {65u, 80u, 130u, 300u, 1000u}) {
            const Bytes t = text_of(bg, rng, n);
            expect_same_cuts(t, 48, rng, seed + 3);
            for (std::size_t room = 0; room <= t.size(); room += 1 + room / 16)
                expect_same(t, t.size(), room, seed + 3);
        }
    }
}

// Every length from 0 to 256 bytes of texts shaped like real text (ASCII
// with a few accents, words of two- or three-byte letters between spaces,
// CJK with a little ASCII, markup), each starting at a character: where
// short inputs and the last bytes of longer ones are decoded; with the
// rooms near the units.
TEST_P(Utf8ToUcs2Kernels, EveryLengthUpTo256) {
    std::mt19937 rng(seed + 4);
    for (const Bytes &t : texts_of(rng, {{400, 1, 0}, {200, 12, 0}, {150, 0, 13}, {150, 0, 15},
                                         {250, 2, 3}})) {
        for (std::size_t len = 0; len <= 256 && len <= t.size(); ++len) {
            const std::size_t start = rng() % (t.size() - len + 1);
            Bytes piece(t.begin() + static_cast<std::ptrdiff_t>(start), t.end());
            piece.resize(len);
            expect_same_rooms(piece, len, rng, seed + 4);
        }
    }
}

// Every room from none to more than the units, on texts that take each of
// the kernels' loops, so that the room ends inside and between windows.
TEST_P(Utf8ToUcs2Kernels, EveryRoom) {
    std::mt19937 rng(seed + 5);
    for (const Bytes &in :
         texts_of(rng, {{150, 0, 0}, {150, 2, 0}, {100, 0, 15}, {120, 5, 5}, {100, 0, 16}}))
        for (std::size_t room = 0; room <= in.size() + 1; ++room)
            expect_same(in, in.size(), room, seed + 5);
}

// A vector kernel may store a window's units late and wide, and the last
// window of a run exactly. Text that gives few or no units after such a
// window (bytes F0..FF, stray continuation bytes, a cut sequence, an
// interruption) must find nothing changed past the result: at every length
// of the text before it, and at every room near its units. Three-byte text
// makes windows whose last eight bytes end only two characters.
TEST_P(Utf8ToUcs2Kernels, NothingWrittenPastTheLastWindow) {
    std::mt19937 rng(seed + 6);
    const std::vector<Bytes> texts =
        texts_of(rng, {{50, 0, 16}, {60, 0, 11}, {80, 16, 0}, {70, 5, 5}});
    const Bytes tails[] = {
        {}, Bytes(20, 0xF5), Bytes(20, 0x80), {0xE2, 0x82}, {0xC3, 0xF8, 0xF8, 0xF8},
        {0xE2, 0x41, 0xC3, 0xE2, 0x82, 0xC3},
    };
    for (const Bytes &text : texts)
        for (const Bytes &tail : tails)
            for (std::size_t len = 60; len <= text.size(); len += 1 + len % 3) {
                Bytes in(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(len));
                in.insert(in.end(), tail.begin(), tail.end());
                const std::size_t units = units_of(in, in.size());
                for (std::size_t room = units > 24 ? units - 24 : 0; room <= units + 1; ++room)
                    expect_same(in, in.size(), room, seed + 6);
                expect_same(in, in.size(), in.size() + 8, seed + 6);
            }
}

// Every repair case at every offset of the first 96 bytes of each kind of
// text (every offset of a 16- and a 32-byte window, and across their
// borders), alone and twice, with a room drawn at random, and cut at each
// of its bytes.
TEST_P(Utf8ToUcs2Kernels, RepairsAtEveryOffset) {
    std::mt19937 rng(seed + 7);
    for (const Background &bg : backgrounds()) {
        const Bytes t = text_of(bg, rng, 200);
        for (const Bytes &r : repairs()) {
            for (std::size_t at = 0; at < 96; ++at) {
                const Bytes m = spliced(t, at, r);
                expect_same(m, m.size(), m.size(), seed + 7);
                expect_same(m, m.size(), rng() % (m.size() + 1), seed + 7);
                const Bytes twice = spliced(m, at + r.size() + 16 + rng() % 24, r);
                expect_same(twice, twice.size(), twice.size(), seed + 7);
                for (std::size_t k = 1; k <= r.size(); ++k) expect_same(m, at + k, m.size(), seed + 7);
            }
        }
    }
}

// Each repair case repeated as a run of 20 after a few characters of each
// kind, so that it fills whole windows and whole steps of three-byte
// characters (E4 80 41 sixteen times looks like sixteen three-byte
// characters to a test that reads only the lead byte and one bit of the
// last), then ASCII; whole and cut inside the run.
TEST_P(Utf8ToUcs2Kernels, RepairRuns) {
    std::mt19937 rng(seed + 8);
    for (const Background &bg : backgrounds()) {
        for (std::size_t lead = 0; lead < 20; lead += 3) {
            const Bytes before = text_of(bg, rng, lead);
            for (const Bytes &r : repairs()) {
                Bytes m = before;
                for (int k = 0; k < 20; ++k) m.insert(m.end(), r.begin(), r.end());
                m.insert(m.end(), 20, 0x41);
                expect_same(m, m.size(), m.size(), seed + 8);
                expect_same(m, before.size() + 9 * r.size() + rng() % 3, m.size(), seed + 8);
            }
        }
    }
}

// Sequences with bytes F0..FF skipped inside them, longer than any window
// or repair window: the sequence completes, or is cut off by the end of
// the input (given back from its lead byte).
TEST_P(Utf8ToUcs2Kernels, LongSequencesWithSkippedBytes) {
    std::mt19937 rng(seed + 9);
    for (const Background &bg : backgrounds()) {
        const Bytes t = text_of(bg, rng, 150);
        for (std::size_t skipped : {14u, 15u, 16u, 17u, 31u, 33u, 70u}) {
            for (const Bytes &lead : {Bytes{0xC3}, Bytes{0xE2}, Bytes{0xE2, 0x82}}) {
                for (std::size_t at : {0u, 1u, 15u, 16u, 30u, 47u, 63u, 70u}) {
                    Bytes seq = lead;
                    for (std::size_t k = 0; k < skipped; ++k)
                        seq.push_back(static_cast<unsigned char>(0xF0 + rng() % 16));
                    const std::size_t cut = at + seq.size();
                    seq.push_back(0xA9);
                    if (lead.size() == 1 && lead[0] == 0xE2) seq.push_back(0xAC);
                    const Bytes m = spliced(t, at, seq);
                    expect_same(m, m.size(), m.size(), seed + 9);
                    expect_same(m, cut, m.size(), seed + 9);
                    expect_same(m, cut + 1, m.size(), seed + 9);
                    expect_same_cuts(m, 4, rng, seed + 9);
                }
            }
        }
    }
}

// Each byte of texts of each kind replaced by the bytes where some rule
// changes, decoded whole and with a room drawn at random.
TEST_P(Utf8ToUcs2Kernels, SingleByteChanges) {
    static constexpr unsigned char values[] = {0x00, 0x20, 0x41, 0x7F, 0x80, 0xA0, 0xBF,
                                               0xC0, 0xC3, 0xDF, 0xE0, 0xE2, 0xED, 0xEF,
                                               0xF0, 0xF5, 0xF8, 0xFE, 0xFF};
    std::mt19937 rng(seed + 10);
    for (const Background &bg : backgrounds()) {
        const Bytes t = text_of(bg, rng, 100);
        for (std::size_t at = 0; at < t.size(); ++at)
            for (unsigned char v : values) {
                Bytes m = t;
                m[at] = v;
                expect_same(m, m.size(), m.size(), seed + 10);
                expect_same(m, m.size(), rng() % (m.size() + 1), seed + 10);
            }
    }
}

// Random bytes drawn mostly from the values where the rules change, at
// every length up to 300; and stretches of well-formed text of random
// mixes with random bytes between them and repairs spliced in, up to 2 KiB;
// with random cuts and rooms.
TEST_P(Utf8ToUcs2Kernels, RandomInputsAndRooms) {
    std::mt19937 rng(seed + 11);
    for (std::size_t len = 0; len <= 300; ++len) {
        const Bytes b = strutil_test::random_bytes(rng, len);
        expect_same(b, len, len, seed + 11);
        expect_same(b, len, rng() % (len + 1), seed + 11);
    }
    for (int round = 0; round < 300; ++round) {
        Bytes t;
        const std::size_t target = 64 + rng() % 2000;
        while (t.size() < target) {
            const Bytes part = rng() % 3 == 0
                                   ? strutil_test::random_bytes(rng, rng() % 8)
                                   : strutil_test::utf8_of(strutil_test::random_mix_units(rng, 60));
            t.insert(t.end(), part.begin(), part.end());
        }
        const std::size_t spliced_in = rng() % 4;
        for (std::size_t k = 0; k < spliced_in; ++k)
            t = spliced(t, rng() % t.size(), repairs()[rng() % repairs().size()]);
        expect_same(t, t.size(), t.size(), seed + 11);
        expect_same(t, t.size(), rng() % (t.size() + 1), seed + 11);
        expect_same(t, t.size() - rng() % 40, t.size(), seed + 11);
    }
}

// Texts of up to 4 KiB of each mix, long enough for every loop to run many
// rounds and to hand over to every other, each with a few bytes changed at
// random; whole, cut and with rooms of every kind.
TEST_P(Utf8ToUcs2Kernels, LongTextsWithScatteredChanges) {
    struct Shares {
        unsigned two_byte, three_byte;
    };
    const Shares shares[] = {{0, 0}, {1, 0}, {0, 15}, {5, 5}, {3, 3}};
    for (unsigned s = seed + 100; s < seed + 140; ++s) {
        std::mt19937 rng(s);
        for (const Shares &sh : shares) {
            Bytes in = strutil_test::utf8_of(
                strutil_test::random_text_units(rng, 400 + rng() % 900, sh.two_byte, sh.three_byte));
            const unsigned changes = static_cast<unsigned>(rng() % 4);
            for (unsigned k = 0; k < changes; ++k)
                in[rng() % in.size()] = strutil_test::random_bytes(rng, 1)[0];
            expect_same_rooms(in, in.size(), rng, s);
            expect_same(in, rng() % in.size(), in.size(), s);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8ToUcs2Kernels, testing::ValuesIn(rows()), row_name);

}  // namespace
