// The NEON UCS-2 to UTF-8 kernel against the scalar kernel, on ARM builds
// that compile the NEON kernels (empty elsewhere), skipped on a 32-bit ARM
// CPU without NEON. Every input is generated from a fixed seed, printed with
// any difference, and copied to the end of a page before an inaccessible
// one; every destination is followed by guard bytes. For each call the
// result, `consumed` and the bytes written must equal the scalar kernel's,
// and no byte at or past the result may change: not inside the room, not in
// the guard.
#if defined(STRUTIL_NEON_KERNELS)

#include <algorithm>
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

namespace scalar = strutil::unicode::scalar;
namespace neon = strutil::unicode::neon;

bool cpu_has_neon() {
#if defined(__arm__) && !defined(__aarch64__)
    return (getauxval(AT_HWCAP) & HWCAP_NEON) != 0;
#else
    return true;  // every AArch64 core
#endif
}

// Bytes after the room that no call may touch.
constexpr std::size_t guard_bytes = 48;

// What the destination holds before a call: no value the encoder could be
// expected to write in a row, so a stray store shows.
unsigned char fill_byte(std::size_t k) { return static_cast<unsigned char>(0xA5 ^ (k * 29)); }

// One kernel's call: result, consumed, the whole destination afterwards.
struct Call {
    std::size_t result;
    std::size_t consumed;
    Bytes dest;
};

// The destination ends at the guard page where it fits in a page.
template <typename Kernel>
Call run(Kernel kernel, const std::uint16_t *src, std::size_t n, std::size_t room,
         GuardedPage &out_page) {
    Bytes fill(room + guard_bytes);
    for (std::size_t k = 0; k < fill.size(); ++k) fill[k] = fill_byte(k);
    Bytes big;
    unsigned char *dest;
    if (fill.size() <= out_page.capacity()) {
        dest = static_cast<unsigned char *>(out_page.place(fill.data(), fill.size()));
    } else {
        big = fill;
        dest = big.data();
    }
    Call c{0, 0xDEAD, {}};
    c.result = kernel(src, n, dest, room, &c.consumed);
    c.dest.assign(dest, dest + fill.size());
    return c;
}

// The units of the case, in hex, for failure messages.
std::string describe(const Units &in, std::size_t n, std::size_t room, unsigned seed) {
    return "seed " + std::to_string(seed) + " srclen " + std::to_string(n) + " room " +
           std::to_string(room) + " units " + hex(in);
}

// Runs both kernels on the first n units of in (copied to the end of a
// guarded page) with the given room and compares them.
class NeonEncode : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cpu_has_neon()) GTEST_SKIP() << "this CPU has no NEON";
    }

    // Returns false after recording a failure, so loops can stop early.
    bool same(const Units &in, std::size_t n, std::size_t room, unsigned seed) {
        const std::uint16_t *src = in_page_.place_array(in.data(), n);
        const Call want = run(scalar::ucs2_to_utf8, src, n, room, out_page_);
        const Call got = run(neon::ucs2_to_utf8, src, n, room, out_page_);
        bool ok = got.result == want.result && got.consumed == want.consumed &&
                  got.result <= room;
        for (std::size_t k = 0; ok && k < got.dest.size(); ++k) {
            if (k < want.result)
                ok = got.dest[k] == want.dest[k];
            else
                ok = got.dest[k] == fill_byte(k) && want.dest[k] == fill_byte(k);
        }
        if (ok) return true;
        std::size_t first = 0;
        while (first < got.dest.size() && got.dest[first] == want.dest[first]) ++first;
        ADD_FAILURE() << describe(Units(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n)),
                                  n, room, seed)
                      << "\nresult " << got.result << " (scalar " << want.result << "), consumed "
                      << got.consumed << " (scalar " << want.consumed
                      << "), first differing byte of dest at " << first;
        return false;
    }

    // The bytes the whole of the first n units take.
    static std::size_t need(const Units &in, std::size_t n) {
        return utf8_of(Units(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n))).size();
    }

    GuardedPage in_page_;
    GuardedPage out_page_;
};

// A unit whose encoding takes len bytes; half the time one at or next to an
// end of its range (surrogates and 0xFFBF..0xFFFF among them).
std::uint16_t unit_of_length(std::mt19937 &rng, unsigned len) {
    static const std::vector<std::uint16_t> ends[3] = {
        {0x0000, 0x0001, 0x0020, 0x0041, 0x007E, 0x007F},
        {0x0080, 0x0081, 0x00BF, 0x00C0, 0x00FF, 0x0100, 0x03FF, 0x0400, 0x07BF, 0x07FE,
         0x07FF},
        {0x0800, 0x0801, 0x0FFF, 0x1000, 0x7FFF, 0x8000, 0xD7FF, 0xD800, 0xDBFF, 0xDC00,
         0xDFFF, 0xE000, 0xFF7F, 0xFF80, 0xFFBF, 0xFFC0, 0xFFFE, 0xFFFF}};
    static constexpr std::uint32_t lo[3] = {0, 0x80, 0x800};
    static constexpr std::uint32_t hi[3] = {0x7F, 0x7FF, 0xFFFF};
    const std::vector<std::uint16_t> &e = ends[len - 1];
    switch (rng() % 4) {
    case 0:
    case 1:
        return e[rng() % e.size()];
    case 2:
        if (len == 3) return static_cast<std::uint16_t>(0xFFBF + rng() % 0x41);
        [[fallthrough]];
    default:
        return static_cast<std::uint16_t>(lo[len - 1] + rng() % (hi[len - 1] - lo[len - 1] + 1));
    }
}

// n units in runs of one length each: runs of one to four units of a length
// drawn at random, and now and then a longer ASCII run, so that ASCII blocks,
// ASCII runs ended by a wide unit, and every mix of lengths all occur.
Units run_text(std::mt19937 &rng, std::size_t n) {
    Units u;
    while (u.size() < n) {
        const unsigned r = static_cast<unsigned>(rng() % 16);
        const unsigned len = r < 14 ? 1 + r % 3 : 1;
        const std::size_t run = r < 14 ? 1 + rng() % 4 : 5 + rng() % 28;
        for (std::size_t k = 0; k < run && u.size() < n; ++k) u.push_back(unit_of_length(rng, len));
    }
    return u;
}

// Every pattern of lengths over eight units (3^8 of them), at the start of a
// block and one unit into it, before units of every length: each group of
// four of the vector loop's table sees each of its 81 keys in both places.
TEST_F(NeonEncode, EveryLengthPatternOfEightUnits) {
    const unsigned seed = 15001;
    std::mt19937 rng(seed);
    for (unsigned pattern = 0; pattern < 6561; ++pattern) {
        for (std::size_t lead_in = 0; lead_in < 2; ++lead_in) {
            Units in;
            for (std::size_t k = 0; k < lead_in; ++k) in.push_back(unit_of_length(rng, 2));
            for (unsigned k = 0, rest = pattern; k < 8; ++k, rest /= 3)
                in.push_back(unit_of_length(rng, 1 + rest % 3));
            const Units tail = run_text(rng, 40 + rng() % 24);
            in.insert(in.end(), tail.begin(), tail.end());
            const std::size_t full = need(in, in.size());
            for (std::size_t room : {full, full - 1, 3 * in.size(), full + 2})
                if (!same(in, in.size(), room, seed)) return;
        }
    }
}

// Every room from none to a few units past what the whole input needs.
TEST_F(NeonEncode, EveryRoom) {
    const unsigned seed = 15002;
    std::mt19937 rng(seed);
    for (int round = 0; round < 150; ++round) {
        const Units in = run_text(rng, 33 + rng() % 120);
        const std::size_t full = need(in, in.size());
        for (std::size_t room = 0; room <= full + 10; ++room)
            if (!same(in, in.size(), room, seed)) return;
    }
}

// Every cut in the last 50 units, each with rooms around its need and
// plenty of room.
TEST_F(NeonEncode, EveryCutNearTheEnd) {
    const unsigned seed = 15003;
    std::mt19937 rng(seed);
    for (int round = 0; round < 100; ++round) {
        const Units in = run_text(rng, 60 + rng() % 200);
        for (std::size_t n = in.size() - 50; n <= in.size(); ++n) {
            const std::size_t full = need(in, n);
            for (std::size_t room = full - 4; room <= full + 4; ++room)
                if (!same(in, n, room, seed)) return;
            if (!same(in, n, 3 * n + 7, seed)) return;
        }
    }
}

// Texts of the shapes the library is used on, long enough for many rounds
// of the vector loop, with rooms that end inside them.
TEST_F(NeonEncode, LongTexts) {
    const unsigned seed = 15004;
    std::mt19937 rng(seed);
    for (int round = 0; round < 60; ++round) {
        const Units in = round % 2 ? random_mix_units(rng, 2000) : run_text(rng, rng() % 2000);
        const std::size_t full = need(in, in.size());
        for (std::size_t room : {full, full + 1, full / 2, full / 3 + 1, 3 * in.size(),
                                 static_cast<std::size_t>(rng() % (full + 1))})
            if (!same(in, in.size(), room, seed)) return;
    }
}

// Every unit value, 2048 at a time in order and in a shuffled order.
TEST_F(NeonEncode, EveryUnitValue) {
    const unsigned seed = 15005;
    std::mt19937 rng(seed);
    Units all(65536);
    for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<std::uint16_t>(k);
    for (int order = 0; order < 2; ++order) {
        if (order == 1) std::shuffle(all.begin(), all.end(), rng);
        for (std::size_t at = 0; at < all.size(); at += 2048) {
            const Units in(all.begin() + static_cast<std::ptrdiff_t>(at),
                           all.begin() + static_cast<std::ptrdiff_t>(at + 2048));
            if (!same(in, in.size(), 3 * in.size(), seed)) return;
            if (!same(in, in.size(), need(in, in.size()), seed)) return;
        }
    }
}

// A unit at a range end in each position of the first blocks of an ASCII
// text, with exact room and one byte short.
TEST_F(NeonEncode, RangeEndsInEveryPosition) {
    const unsigned seed = 15006;
    const std::uint16_t ends[] = {0x007F, 0x0080, 0x07FF, 0x0800, 0xD800, 0xDFFF, 0xFFBF, 0xFFFF};
    for (std::uint16_t v : ends) {
        for (std::size_t at = 0; at < 48; ++at) {
            Units in(80);
            for (std::size_t k = 0; k < in.size(); ++k)
                in[k] = static_cast<std::uint16_t>(0x61 + k % 26);
            in[at] = v;
            const std::size_t full = need(in, in.size());
            for (std::size_t room : {full, full - 1, full + 1})
                if (!same(in, in.size(), room, seed)) return;
        }
    }
}

}  // namespace
}  // namespace strutil_test

#endif  // STRUTIL_NEON_KERNELS
