// Every UCS-2 to UTF-8 kernel of the kernel table that this CPU runs
// (scalar everywhere; NEON, SSE2, AVX2 where built and reported) against
// the plain model of tests/unicode/reference.h, on every build. Inputs come
// from fixed seeds, printed with any difference: the shapes of
// tests/unicode/shapes.h and this family's own, each with cuts near the
// end and rooms around every place where a unit stops fitting (every room
// on a sample), including rooms that end inside a multi-byte form. Each
// call must give the model's result and `consumed` and write its bytes,
// and leave every byte at or past its result as it was, guard bytes after
// the room included. The units lie in an exact-size buffer before an
// inaccessible page, and so does the room with its guard where it fits in
// a page. A kernel call that does not return within the deadline ends the
// test program with a message naming the kernel.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

using strutil_test::Bytes;
using strutil_test::hex;
using strutil_test::Units;
using strutil_test::shapes::unit_of_length;
using Kernel = strutil::kernels::kernel<strutil::unicode::encode_kernel>;

constexpr std::uint32_t seed = 20270105;

// Bytes after the room that must keep their contents: past a block's
// longest junk.
constexpr std::size_t guard_bytes = 48;

// Cuts and rooms are tried this far from the end: past a block, the
// kernels' reserve of units and their junk bytes.
constexpr std::size_t near_end = 40;

// Far longer than any test here takes, even under qemu; a kernel that
// loops for ever fails instead of hanging the test command.
constexpr unsigned deadline_seconds = 120;

const char *running_kernel = "";

extern "C" void on_deadline(int) {
    static const char head[] = "ucs2_to_utf8 kernel did not return within the deadline: ";
    ssize_t ignored = write(2, head, sizeof head - 1);
    ignored = write(2, running_kernel, std::strlen(running_kernel));
    ignored = write(2, "\n", 1);
    (void)ignored;
    _exit(1);
}

std::size_t need(const Units &u, std::size_t n) {
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < n; ++k) bytes += u[k] < 0x80 ? 1 : u[k] < 0x800 ? 2 : 3;
    return bytes;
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

// n units, each of length `main` but `other_percent` of them of any length.
Units mostly(std::mt19937 &rng, std::size_t n, unsigned main, unsigned other_percent) {
    Units u;
    while (u.size() < n)
        u.push_back(unit_of_length(rng, rng() % 100 < other_percent ? 1 + rng() % 3 : main));
    return u;
}

class Ucs2ToUtf8Kernels : public testing::TestWithParam<Kernel> {
protected:
    void SetUp() override {
        if (!GetParam().runs_here()) GTEST_SKIP() << GetParam().name << " does not run on this CPU";
        running_kernel = GetParam().name;
        signal(SIGALRM, on_deadline);
        alarm(deadline_seconds);
    }
    void TearDown() override { alarm(0); }

    // The kernel and the model on the first n units of u with room bytes of
    // room, each into room + guard_bytes bytes of the same pattern, taken
    // from a random place in a long one.
    testing::AssertionResult agrees(const Units &u, std::size_t n, std::size_t room,
                                    const char *shape) {
        const std::uint16_t *src = in_page_.place_array(u.data(), n);
        const std::size_t size = room + guard_bytes;
        if (pattern_.size() < size + 256) {
            pattern_.resize(size + 256);
            for (std::size_t k = 0; k < pattern_.size(); ++k)
                pattern_[k] = static_cast<unsigned char>(0xA5 + 0x3B * k + (k >> 8));
        }
        const unsigned char *fill = pattern_.data() + fill_() % 256;
        want_.assign(fill, fill + size);
        std::size_t want_consumed = 0xDEAD;
        const std::size_t want = strutil_test::reference::ucs2_to_utf8(
            src, n, want_.data(), room, &want_consumed);
        unsigned char *dest;
        if (size <= out_page_.capacity()) {
            dest = static_cast<unsigned char *>(out_page_.place(fill, size));
        } else {
            big_.assign(fill, fill + size);
            dest = big_.data();
        }
        std::size_t got_consumed = 0xBEEF;
        const std::size_t got = GetParam().fn(src, n, dest, room, &got_consumed);
        if (got == want && got_consumed == want_consumed &&
            std::memcmp(dest, want_.data(), size) == 0)
            return testing::AssertionSuccess();
        std::size_t first = 0;
        while (first < size && dest[first] == want_[first]) ++first;
        return testing::AssertionFailure()
               << GetParam().name << " on " << shape << " (seed " << seed << "), " << n
               << " units, room " << room << ": result " << got << " consumed " << got_consumed
               << ", the model " << want << " consumed " << want_consumed
               << ", first differing byte " << first << "\n units "
               << hex(Units(u.begin(), u.begin() + static_cast<std::ptrdiff_t>(n)))
               << "\n got  " << hex(Bytes(dest, dest + size)) << "\n want " << hex(want_);
    }

    // Every cut of the last near_end units with room for them all, exactly
    // and generously; then, on the whole text, every room from the one that
    // holds near_end units less up to a few bytes past the need, and rooms
    // at random steps below that.
    testing::AssertionResult cuts_and_rooms(const Units &u, const char *shape) {
        const std::size_t len = u.size();
        for (std::size_t n = len > near_end ? len - near_end : 0; n <= len; ++n) {
            const std::size_t exact = need(u, n);
            for (std::size_t room : {exact, exact + 1, 3 * n + 4})
                if (auto r = agrees(u, n, room, shape); !r) return r;
        }
        const std::size_t whole = need(u, len);
        const std::size_t from = whole > 3 * near_end ? whole - 3 * near_end : 0;
        for (std::size_t room = from; room <= whole + 8; ++room)
            if (auto r = agrees(u, len, room, shape); !r) return r;
        for (std::size_t room = 0; room < from; room += 1 + fill_() % 7)
            if (auto r = agrees(u, len, room, shape); !r) return r;
        return testing::AssertionSuccess();
    }

    // The whole text with plenty of room, the room it needs, a byte less and
    // a random room: for the shapes of a family too large to cut everywhere.
    testing::AssertionResult whole(const Units &u, const char *shape) {
        const std::size_t full = need(u, u.size());
        for (std::size_t room : {3 * u.size(), full, full - 1,
                                 static_cast<std::size_t>(fill_() % (full + 1))})
            if (auto r = agrees(u, u.size(), room, shape); !r) return r;
        return testing::AssertionSuccess();
    }

    // A sample of a large family of shapes, each at every phase of a block:
    // one shape in four cut everywhere, the others whole; every 29th with
    // every room. Consecutive shapes differ in their lead-in only, and the
    // sample shifts with each group of eight, so every lead-in is cut.
    testing::AssertionResult sample(const std::vector<Units> &shapes, const char *shape) {
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            auto r = (k + k / 8) % 4 == 0 ? cuts_and_rooms(shapes[k], shape) : whole(shapes[k], shape);
            if (r && k % 29 == 0) r = every_room(shapes[k], shape);
            if (!r) return r;
        }
        return testing::AssertionSuccess();
    }

    testing::AssertionResult every_room(const Units &u, const char *shape) {
        const std::size_t whole = need(u, u.size());
        for (std::size_t room = 0; room <= whole + 8; ++room)
            if (auto r = agrees(u, u.size(), room, shape); !r) return r;
        return testing::AssertionSuccess();
    }

    strutil_test::GuardedPage in_page_;
    strutil_test::GuardedPage out_page_;
    std::mt19937 fill_{seed};
    Bytes pattern_;
    Bytes want_;
    Bytes big_;
};

// Every mix of one-, two- and three-byte units in runs of one to four, at
// every phase of a word and a block.
TEST_P(Ucs2ToUtf8Kernels, MixedRuns) {
    ASSERT_TRUE(sample(strutil_test::shapes::mixed_runs(seed), "mixed runs"));
}

// The ends of each length's range and of the surrogates, in runs among
// ASCII.
TEST_P(Ucs2ToUtf8Kernels, RangeEndsAmongAscii) {
    std::vector<Units> shapes = strutil_test::shapes::range_ends(seed);
    std::mt19937 rng(seed);
    for (std::uint16_t end : {0xD800, 0xDBFF, 0xDC00, 0xDFFF}) {
        for (unsigned count = 1; count <= 4; ++count) {
            for (std::size_t lead = 0; lead < 8; ++lead) {
                Units u;
                for (std::size_t k = 0; k < lead; ++k) u.push_back(unit_of_length(rng, 1));
                while (u.size() < strutil_test::shapes::shape_length) {
                    u.insert(u.end(), count, end);
                    for (unsigned k = 0; k < 1 + count % 3; ++k) u.push_back(unit_of_length(rng, 1));
                }
                shapes.push_back(u);
            }
        }
    }
    ASSERT_TRUE(sample(shapes, "range ends"));
}

// Each unit value as the one non-ASCII unit of its block, with the room it
// needs, a byte less and a random room; every seventh with every cut and
// room near the end.
TEST_P(Ucs2ToUtf8Kernels, EveryUnitAmongAscii) {
    const std::vector<Units> shapes = strutil_test::shapes::every_unit_among_ascii(seed);
    std::mt19937 rng(seed);
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        const Units &u = shapes[k];
        const std::size_t whole = need(u, u.size());
        for (std::size_t room : {whole, whole - 1, static_cast<std::size_t>(rng() % whole)})
            ASSERT_TRUE(agrees(u, u.size(), room, "every unit among ASCII"));
        if (k % 7 == 0) {
            ASSERT_TRUE(cuts_and_rooms(u, "every unit among ASCII"));
        }
    }
}

// Every unit value, 2048 at a time in order and shuffled.
TEST_P(Ucs2ToUtf8Kernels, EveryUnitValue) {
    std::mt19937 rng(seed);
    Units all(65536);
    for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<std::uint16_t>(k);
    for (int order = 0; order < 2; ++order) {
        if (order == 1) std::shuffle(all.begin(), all.end(), rng);
        for (std::size_t at = 0; at < all.size(); at += 2048) {
            const Units u(all.begin() + static_cast<std::ptrdiff_t>(at),
                          all.begin() + static_cast<std::ptrdiff_t>(at + 2048));
            ASSERT_TRUE(agrees(u, u.size(), 3 * u.size(), "every unit value"));
            ASSERT_TRUE(agrees(u, u.size(), need(u, u.size()) - 1, "every unit value"));
        }
    }
}

// Every pattern of lengths over eight units (3^8), at the start of a block
// and one unit into it, before a text of random runs: each group of four
// of a table-driven block sees each of its keys in both places.
TEST_P(Ucs2ToUtf8Kernels, EveryLengthPatternOfEightUnits) {
    std::mt19937 rng(seed);
    for (unsigned pattern = 0; pattern < 6561; ++pattern) {
        for (std::size_t lead_in = 0; lead_in < 2; ++lead_in) {
            Units u;
            for (std::size_t k = 0; k < lead_in; ++k) u.push_back(unit_of_length(rng, 2));
            for (unsigned k = 0, rest = pattern; k < 8; ++k, rest /= 3)
                u.push_back(unit_of_length(rng, 1 + rest % 3));
            const Units tail = run_text(rng, 40 + rng() % 24);
            u.insert(u.end(), tail.begin(), tail.end());
            const std::size_t full = need(u, u.size());
            for (std::size_t room : {full, full - 1, 3 * u.size()})
                ASSERT_TRUE(agrees(u, u.size(), room, "length pattern"));
        }
    }
}

// Four units repeated twenty times, for every choice of the four among the
// values where a unit's length or form changes: a word or lane of the same
// units over and over, where a fault in a per-lane constant shows.
TEST_P(Ucs2ToUtf8Kernels, RepeatedFourUnits) {
    static constexpr std::uint16_t values[] = {0x0000, 0x0041, 0x007F, 0x0080, 0x0081,
                                               0x0100, 0x07FF, 0x0800, 0xFFFF};
    constexpr std::size_t count = sizeof values / sizeof values[0];
    for (std::size_t pattern = 0; pattern < count * count * count * count; ++pattern) {
        Units u;
        for (int r = 0; r < 20; ++r)
            for (std::size_t k = 0, rest = pattern; k < 4; ++k, rest /= count)
                u.push_back(values[rest % count]);
        const std::size_t full = need(u, u.size());
        for (std::size_t room : {full, full - 2, 3 * u.size()})
            ASSERT_TRUE(agrees(u, u.size(), room, "four units repeated"));
    }
}

// One two- or three-byte unit after every `gap` ASCII units (1 to 24),
// after a lead-in of 0 to 7.
TEST_P(Ucs2ToUtf8Kernels, SparseUnitsAmongAscii) {
    std::mt19937 rng(seed);
    for (unsigned length = 2; length <= 3; ++length)
        for (unsigned gap = 1; gap <= 24; ++gap)
            for (std::size_t lead = 0; lead < 8; ++lead) {
                Units u;
                for (std::size_t k = 0; k < lead; ++k) u.push_back(unit_of_length(rng, 1));
                while (u.size() < strutil_test::shapes::shape_length) {
                    for (unsigned k = 0; k < gap; ++k) u.push_back(unit_of_length(rng, 1));
                    u.push_back(unit_of_length(rng, length));
                }
                ASSERT_TRUE(cuts_and_rooms(u, "sparse among ASCII"));
            }
}

// Texts of every length up to 100, where the kernels hand short texts and
// tails to other code than long ones, of each mix of lengths, and texts of
// random runs of 33 to 152 units, each with every room.
TEST_P(Ucs2ToUtf8Kernels, EveryShortLengthAndRoom) {
    std::mt19937 rng(seed);
    for (std::size_t n = 0; n <= 100; ++n) {
        for (unsigned mix = 1; mix < 8; ++mix) {
            Units u;
            while (u.size() < n) {
                const unsigned length = 1 + rng() % 3;
                if (mix & (1u << (length - 1))) u.push_back(unit_of_length(rng, length));
            }
            ASSERT_TRUE(every_room(u, "random mix"));
        }
    }
    for (int round = 0; round < 60; ++round) {
        ASSERT_TRUE(every_room(run_text(rng, 33 + rng() % 120), "random runs"));
    }
}

// Long texts, mostly of one length with others sprinkled in or in random
// runs, cut anywhere, with rooms that end inside them.
TEST_P(Ucs2ToUtf8Kernels, LongTexts) {
    std::mt19937 rng(seed);
    for (int round = 0; round < 2000; ++round) {
        const std::size_t n = rng() % 2000;
        const Units u = round % 4 == 0 ? run_text(rng, n) : mostly(rng, n, 1 + rng() % 3, rng() % 40);
        const std::size_t whole = need(u, n);
        for (std::size_t room : {whole, whole + 5, whole / 3 + 1, 3 * n,
                                 static_cast<std::size_t>(rng() % (whole + 1)),
                                 static_cast<std::size_t>(rng() % (n + 1))})
            ASSERT_TRUE(agrees(u, n, room, "long text"));
    }
}

std::string kernel_name(const testing::TestParamInfo<Kernel> &info) { return info.param.name; }

}  // namespace

// How a failure names the kernel it ran.
namespace strutil::kernels {
void PrintTo(const kernel<unicode::encode_kernel> &k, std::ostream *os) { *os << k.name; }
}  // namespace strutil::kernels

namespace {

INSTANTIATE_TEST_SUITE_P(Table, Ucs2ToUtf8Kernels,
                         testing::ValuesIn(strutil::kernels::ucs2_to_utf8_kernels), kernel_name);

}  // namespace
