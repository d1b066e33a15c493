// The NEON kernel of the UTF-8 decoder against the scalar kernel, on builds
// that have NEON kernels (ARM targets; the file is empty elsewhere), under
// qemu on the ARM builds. On a 32-bit ARM CPU without NEON the tests skip:
// the kernel's instructions would fault there, and the library never picks
// it. Every comparison covers the result, `consumed`, the units written and
// the units after them (which must keep their canary), with inputs placed
// at the very end of a readable page so that reading past them faults. A
// failure prints the input, the room and the seed of its generator.
#if defined(STRUTIL_NEON_KERNELS)

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if defined(__arm__) && !defined(__aarch64__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

#include "support/guarded_page.h"
#include "unicode/kernels.h"
#include "unicode/reference_inputs.h"

namespace strutil_test {
namespace {

namespace kernels = strutil::unicode;

bool cpu_has_neon() {
#if defined(__arm__) && !defined(__aarch64__)
    return (getauxval(AT_HWCAP) & HWCAP_NEON) != 0;
#else
    return true;
#endif
}

using Kernel = std::size_t (*)(const unsigned char *, std::size_t, std::uint16_t *, std::size_t,
                               std::size_t *) noexcept;

class NeonDecode : public testing::Test {
protected:
    void SetUp() override {
        if (!cpu_has_neon()) GTEST_SKIP() << "this CPU has no NEON";
    }

    // One kernel's outcome on the first `len` bytes of `in`, copied to end
    // at the guard page.
    Decoded run(Kernel kernel, const Bytes &in, std::size_t len, std::size_t room) {
        const auto *src = static_cast<const unsigned char *>(page_.place(in.data(), len));
        Units buf(room + guard_slots, unit_canary);
        Decoded d{{}, 0, 0xDEAD, true};
        d.result = kernel(src, len, buf.data(), room, &d.consumed);
        for (std::size_t k = d.result; k < buf.size(); ++k)
            if (buf[k] != unit_canary) d.rest_untouched = false;
        if (d.result <= room)
            d.out.assign(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(d.result));
        return d;
    }

    // Both kernels on the first `len` bytes of `in` with `room` units.
    void expect_same(const Bytes &in, std::size_t len, std::size_t room, const std::string &what) {
        const Decoded want = run(kernels::scalar::utf8_to_ucs2, in, len, room);
        const Decoded got = run(kernels::neon::utf8_to_ucs2, in, len, room);
        ASSERT_TRUE(got.rest_untouched)
            << what << ": a unit past the result changed; len " << len << " room " << room
            << "\ninput " << hex(Bytes(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(len)));
        ASSERT_EQ(got.result, want.result)
            << what << ": len " << len << " room " << room << "\ninput "
            << hex(Bytes(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(len)));
        ASSERT_EQ(got.consumed, want.consumed)
            << what << ": len " << len << " room " << room << "\ninput "
            << hex(Bytes(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(len)));
        ASSERT_EQ(got.out, want.out)
            << what << ": len " << len << " room " << room << "\ninput "
            << hex(Bytes(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(len)))
            << "\nwant " << hex(want.out) << "\ngot  " << hex(got.out);
    }

    // The whole input with rooms of every kind: none, short of the units,
    // exactly the units, one short, plenty, and a few drawn at random.
    void expect_same_rooms(const Bytes &in, std::size_t len, std::mt19937 &rng,
                           const std::string &what) {
        std::size_t units = 0;
        {
            const Decoded full = run(kernels::scalar::utf8_to_ucs2, in, len, len);
            units = full.result;
        }
        const std::size_t rooms[] = {0,         1,         units / 2, units - (units > 0),
                                     units,     units + 1, len,       len + 16,
                                     rng() % (len + 2), rng() % (len + 2)};
        for (std::size_t room : rooms) ASSERT_NO_FATAL_FAILURE(expect_same(in, len, room, what));
    }

    GuardedPage page_;
};

std::string seeded(const std::string &what, unsigned seed) {
    return what + " (seed " + std::to_string(seed) + ")";
}

// Well-formed text of every mix of lengths: ASCII, Latin-like, CJK-like and
// even mixes, cut at every length near the end and at random lengths, with
// rooms of every kind.
TEST_F(NeonDecode, WellFormedTextCutAndRoom) {
    struct Shares {
        unsigned two_byte, three_byte;
    };
    const Shares shares[] = {{0, 0}, {2, 0}, {0, 15}, {5, 5}, {0, 8}, {8, 0}, {16, 0}, {0, 16}};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        for (const Shares &s : shares) {
            const Bytes in =
                utf8_of(random_text_units(rng, 40 + rng() % 200, s.two_byte, s.three_byte));
            const std::string what = seeded("well-formed", seed);
            for (std::size_t cut = 0; cut <= 40 && cut <= in.size(); ++cut)
                ASSERT_NO_FATAL_FAILURE(expect_same(in, in.size() - cut, in.size(), what));
            for (int k = 0; k < 6; ++k) {
                const std::size_t len = rng() % (in.size() + 1);
                ASSERT_NO_FATAL_FAILURE(expect_same_rooms(in, len, rng, what));
            }
            ASSERT_NO_FATAL_FAILURE(expect_same_rooms(in, in.size(), rng, what));
        }
    }
}

// Every room from none to more than the units, on texts that take each of
// the kernel's loops, so that the room ends inside and between blocks.
TEST_F(NeonDecode, EveryRoom) {
    const unsigned seed = 99;
    std::mt19937 rng(seed);
    const Bytes texts[] = {
        utf8_of(random_text_units(rng, 150, 0, 0)), utf8_of(random_text_units(rng, 150, 2, 0)),
        utf8_of(random_text_units(rng, 100, 0, 15)), utf8_of(random_text_units(rng, 120, 5, 5)),
        utf8_of(random_text_units(rng, 100, 0, 16)),
    };
    for (const Bytes &in : texts)
        for (std::size_t room = 0; room <= in.size() + 1; ++room)
            ASSERT_NO_FATAL_FAILURE(expect_same(in, in.size(), room, seeded("every room", seed)));
}

// The vector code stores a window's units late and wide, and the last
// window of a run exactly. Text that gives few or no units after such a
// window (bytes F0..FF, stray continuation bytes, a cut sequence, an
// interruption) must find nothing changed past the result: at every length
// of the text before it, and at every room near its units. Three-byte text
// makes windows whose last eight bytes end only two characters.
TEST_F(NeonDecode, NothingWrittenPastTheLastWindow) {
    const unsigned seed = 23;
    std::mt19937 rng(seed);
    const Bytes texts[] = {
        utf8_of(random_text_units(rng, 50, 0, 16)), utf8_of(random_text_units(rng, 60, 0, 11)),
        utf8_of(random_text_units(rng, 80, 16, 0)), utf8_of(random_text_units(rng, 90, 3, 0)),
        utf8_of(random_text_units(rng, 70, 5, 5)),
    };
    const Bytes tails[] = {
        {},
        Bytes(20, 0xF5),
        Bytes(20, 0x80),
        {0xE2, 0x82},
        {0xC3, 0xF8, 0xF8, 0xF8},
        {0xE2, 0x41, 0xC3, 0xE2, 0x82, 0xC3},
    };
    for (const Bytes &text : texts)
        for (const Bytes &tail : tails)
            for (std::size_t len = 60; len <= text.size(); ++len) {
                Bytes in(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(len));
                in.insert(in.end(), tail.begin(), tail.end());
                const std::string what = seeded("text of " + std::to_string(len) +
                                                    " bytes, then " + hex(tail), seed);
                const std::size_t units =
                    run(kernels::scalar::utf8_to_ucs2, in, in.size(), in.size()).result;
                const std::size_t lowest = units > 24 ? units - 24 : 0;
                for (std::size_t room = lowest; room <= units + 1; ++room)
                    ASSERT_NO_FATAL_FAILURE(expect_same(in, in.size(), room, what));
                ASSERT_NO_FATAL_FAILURE(expect_same(in, in.size(), in.size() + 8, what));
            }
}

// The byte strings where a repair rule applies, at every offset of three
// 16-byte blocks (so at each position inside a block and across each block
// border), inside ASCII, two-byte, three-byte and mixed text.
TEST_F(NeonDecode, RepairCasesAtEveryOffset) {
    std::vector<Bytes> cases = cutters();
    const std::vector<Bytes> more = {
        {0xA0, 0xA0},                    // stray continuation bytes
        {0xC3, 0x20, 0x20},              // a space completes, the next is a space
        {0xE2, 0x20, 0x20},              // spaces as both continuation bytes
        {0xE2, 0xF5, 0x82, 0xFF, 0xAC},  // bytes F0..FF skipped inside a sequence
        {0xE2, 0x82, 0xF8},              // ... at the very end of a sequence
        {0xC3, 0xE2, 0x82},              // a lead interrupted by a lead, cut
        {0xE2, 0x82, 0x41},              // interrupted after one continuation
        {0xC0, 0x80, 0xC1, 0x81},        // overlongs
        {0xE0, 0x80, 0x80},              // overlong three-byte NUL
        {0xED, 0xBF, 0xBF},              // surrogate
        {0xF4, 0x8F, 0xBF, 0xBF},        // four-byte sequence
        {0xBF, 0xC3, 0xA9},              // stray byte before a good sequence
    };
    cases.insert(cases.end(), more.begin(), more.end());
    const unsigned seed = 7;
    std::mt19937 rng(seed);
    const Bytes backgrounds[] = {
        ascii_run(100, 1),
        utf8_of(random_text_units(rng, 60, 16, 0)),
        utf8_of(random_text_units(rng, 40, 0, 16)),
        utf8_of(random_text_units(rng, 60, 5, 5)),
    };
    for (const Bytes &background : backgrounds)
        for (const Bytes &c : cases)
            for (std::size_t at = 0; at < 48 && at <= background.size(); ++at) {
                Bytes in(background.begin(), background.begin() + static_cast<std::ptrdiff_t>(at));
                in.insert(in.end(), c.begin(), c.end());
                in.insert(in.end(), background.begin() + static_cast<std::ptrdiff_t>(at),
                          background.end());
                const std::string what =
                    seeded("repair case " + hex(c) + "at " + std::to_string(at), seed);
                ASSERT_NO_FATAL_FAILURE(expect_same(in, in.size(), in.size(), what));
                ASSERT_NO_FATAL_FAILURE(expect_same(in, in.size(), rng() % (in.size() + 1), what));
                // The case cut by the end of the input, at each of its bytes.
                for (std::size_t k = 1; k <= c.size(); ++k)
                    ASSERT_NO_FATAL_FAILURE(expect_same(in, at + k, in.size(), what));
            }
}

// Sequences longer than any window: many bytes F0..FF skipped inside one,
// which a cut then gives back from its lead byte.
TEST_F(NeonDecode, LongSequences) {
    for (std::size_t skipped : {14u, 15u, 16u, 17u, 30u, 70u})
        for (std::size_t at = 60; at < 80; ++at)
            for (const Bytes &lead : {Bytes{0xC3}, Bytes{0xE2}, Bytes{0xE2, 0x82}}) {
                Bytes in = ascii_run(at, 2);
                in.insert(in.end(), lead.begin(), lead.end());
                for (std::size_t k = 0; k < skipped; ++k)
                    in.push_back(static_cast<unsigned char>(0xF0 + k % 16));
                const std::size_t cut = in.size();
                in.push_back(0xA9);
                if (lead.size() == 1 && lead[0] == 0xE2) in.push_back(0xAC);
                const Bytes tail = ascii_run(40, 3);
                in.insert(in.end(), tail.begin(), tail.end());
                const std::string what = "long sequence, " + std::to_string(skipped) + " skipped";
                ASSERT_NO_FATAL_FAILURE(expect_same(in, in.size(), in.size(), what));
                ASSERT_NO_FATAL_FAILURE(expect_same(in, cut, in.size(), what));
                ASSERT_NO_FATAL_FAILURE(expect_same(in, cut + 1, in.size(), what));
            }
}

// Every byte of a text changed to each value where the rules change.
TEST_F(NeonDecode, SingleByteChanges) {
    static constexpr unsigned char values[] = {0x00, 0x20, 0x41, 0x7F, 0x80, 0xA0, 0xBF, 0xC0,
                                               0xC3, 0xDF, 0xE0, 0xE2, 0xEF, 0xF0, 0xF8, 0xFF};
    const unsigned seed = 11;
    std::mt19937 rng(seed);
    const Bytes texts[] = {
        utf8_of(random_text_units(rng, 70, 3, 0)),
        utf8_of(random_text_units(rng, 40, 0, 15)),
        utf8_of(random_text_units(rng, 50, 5, 5)),
    };
    for (const Bytes &text : texts)
        for (std::size_t at = 0; at < text.size(); ++at)
            for (unsigned char value : values) {
                Bytes in = text;
                in[at] = value;
                const std::string what = seeded("byte " + std::to_string(at) + " changed", seed);
                ASSERT_NO_FATAL_FAILURE(expect_same(in, in.size(), in.size(), what));
                ASSERT_NO_FATAL_FAILURE(expect_same(in, in.size(), rng() % (in.size() + 1), what));
            }
}

// Random bytes, mostly from the values where the rules change, between
// stretches of well-formed text, with random cuts and rooms.
TEST_F(NeonDecode, RandomInputs) {
    for (unsigned seed = 100; seed < 2100; ++seed) {
        std::mt19937 rng(seed);
        Bytes in;
        while (in.size() < 64 + rng() % 300) {
            const Bytes part = rng() % 3 == 0
                                   ? random_bytes(rng, rng() % 8)
                                   : utf8_of(random_mix_units(rng, 40));
            in.insert(in.end(), part.begin(), part.end());
        }
        const std::string what = seeded("random input", seed);
        ASSERT_NO_FATAL_FAILURE(expect_same_rooms(in, in.size(), rng, what));
        ASSERT_NO_FATAL_FAILURE(expect_same_rooms(in, rng() % (in.size() + 1), rng, what));
    }
}

// Texts of up to 4 KiB (a page), long enough for every loop to run many
// rounds and to hand over to every other, each with a few bytes changed at
// random; whole, cut and with rooms of every kind.
TEST_F(NeonDecode, LongTextsWithScatteredRepairs) {
    struct Shares {
        unsigned two_byte, three_byte;
    };
    const Shares shares[] = {{0, 0}, {1, 0}, {0, 15}, {5, 5}, {3, 3}};
    for (unsigned seed = 500; seed < 560; ++seed) {
        std::mt19937 rng(seed);
        for (const Shares &s : shares) {
            Bytes in =
                utf8_of(random_text_units(rng, 400 + rng() % 900, s.two_byte, s.three_byte));
            const unsigned changes = static_cast<unsigned>(rng() % 4);
            for (unsigned k = 0; k < changes; ++k) {
                const Bytes bad = random_bytes(rng, 1);
                in[rng() % in.size()] = bad[0];
            }
            const std::string what = seeded("long text", seed);
            ASSERT_NO_FATAL_FAILURE(expect_same_rooms(in, in.size(), rng, what));
            ASSERT_NO_FATAL_FAILURE(expect_same(in, rng() % in.size(), in.size(), what));
        }
    }
}

}  // namespace
}  // namespace strutil_test

#endif  // STRUTIL_NEON_KERNELS
