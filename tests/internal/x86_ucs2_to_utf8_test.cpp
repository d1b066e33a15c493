// The x86-64 kernels of zqclib_UCS2toUTF8 (SSE2, and AVX2 where the build
// has it) against the scalar kernel, on inputs generated from a fixed seed:
// every mix of one-, two- and three-byte units in runs of one to four at
// every phase of a block, one such unit after ASCII runs of every length,
// the units at both ends of each length's range and surrogates among
// ASCII, every unit alone among ASCII, random texts of every short length; each with every cut near the end and rooms around
// every place where a unit stops fitting (every room from 0 on a sample).
// Every call gets the same result, `consumed` and written bytes from both
// kernels, and leaves every byte of the buffer at or past its result,
// guard bytes after the room included, as it was. The units lie in an
// exact-size buffer before an inaccessible page. Built on x86-64 builds
// with the x86 kernels; the AVX2 kernel's cases skip on a CPU that does not
// report AVX2 (qemu-x86_64 -cpu Nehalem).
#include "internal/kernel_choice.h"

#if defined(STRUTIL_X86_KERNELS) && defined(__x86_64__)

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// Bytes after the room that must keep their contents.
constexpr std::size_t guard_bytes = 48;

// Every shape is this many units long: several vector blocks and rounds,
// so a pattern crosses block borders at every phase.
constexpr std::size_t shape_units = 192;

// Cuts and rooms are tried this far from the end: past a block, the
// kernels' reserve of units and their junk bytes.
constexpr std::size_t near_end = 40;

struct Kernel {
    const char *name;
    unicode::encode_kernel *encode;
    bool runs_here;
};

void PrintTo(const Kernel &k, std::ostream *os) { *os << k.name; }

std::vector<Kernel> x86_kernels() {
    std::vector<Kernel> k = {{"sse2", unicode::sse2::ucs2_to_utf8, true}};
#if defined(STRUTIL_AVX2_KERNELS) && defined(STRUTIL_KERNELS_CHOSEN_X86)
    k.push_back({"avx2", unicode::avx2::ucs2_to_utf8, strutil::internal::cpu_reports_avx2()});
#endif
    return k;
}

std::size_t encoded_length(std::uint16_t u) { return u < 0x80 ? 1 : u < 0x800 ? 2 : 3; }

std::size_t need(const Units &u, std::size_t n) {
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < n; ++k) bytes += encoded_length(u[k]);
    return bytes;
}

// A unit whose UTF-8 form is `length` bytes: often an end of its range (the
// top of the BMP for three bytes), otherwise any unit of the range.
std::uint16_t unit_of_length(std::mt19937 &rng, unsigned length) {
    static constexpr std::uint32_t lo[] = {0x0000, 0x0080, 0x0800};
    static constexpr std::uint32_t hi[] = {0x007F, 0x07FF, 0xFFFF};
    const std::uint32_t first = lo[length - 1];
    const std::uint32_t last = hi[length - 1];
    switch (rng() % 6) {
    case 0: return static_cast<std::uint16_t>(first);
    case 1: return static_cast<std::uint16_t>(last);
    case 2:
        if (length == 3) return static_cast<std::uint16_t>(0xFFBF + rng() % 0x41);
        return static_cast<std::uint16_t>(last - rng() % 0x10);
    default: return static_cast<std::uint16_t>(first + rng() % (last - first + 1));
    }
}

// printf of one value, for the names of shapes.
template <typename T>
std::string named(const char *format, T value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

struct Shape {
    std::string name;
    Units units;
};

// Every mix of one-, two- and three-byte units in runs of one to four: each
// pattern of two runs of different lengths and of three runs of all three
// lengths, in every order and with every run count, repeated to
// shape_units after an ASCII lead-in of 0 to 7 units.
std::vector<Shape> mixed_runs(std::mt19937 &rng) {
    std::vector<Shape> shapes;
    for (unsigned a = 1; a <= 3; ++a) {
        for (unsigned b = 1; b <= 3; ++b) {
            if (b == a) continue;
            for (const std::vector<unsigned> &order :
                 {std::vector<unsigned>{a, b}, std::vector<unsigned>{a, b, 6 - a - b}}) {
                const unsigned combinations = order.size() == 2 ? 16 : 64;
                for (unsigned counts = 0; counts < combinations; ++counts) {
                    for (std::size_t lead = 0; lead < 8; ++lead) {
                        Shape s;
                        for (std::size_t k = 0; k < lead; ++k) s.units.push_back(unit_of_length(rng, 1));
                        s.name = named("runs after %zu ASCII:", lead);
                        for (std::size_t r = 0; r < order.size(); ++r)
                            s.name += named(" %ux", 1 + (counts >> (2 * r)) % 4) +
                                      named("%u-byte", order[r]);
                        while (s.units.size() < shape_units)
                            for (std::size_t r = 0; r < order.size(); ++r)
                                for (unsigned k = 0; k < 1 + (counts >> (2 * r)) % 4; ++k)
                                    s.units.push_back(unit_of_length(rng, order[r]));
                        shapes.push_back(s);
                    }
                }
            }
        }
    }
    return shapes;
}

// The units at both ends of each length's range (0x0000, 0x007F/0x0080,
// 0x07FF/0x0800, 0xFFBF to 0xFFFF) and the surrogate ends, in runs of one
// to four between ASCII runs of one to four, after a lead-in of 0 to 3.
std::vector<Shape> range_ends(std::mt19937 &rng) {
    std::vector<std::uint16_t> ends = {0x0000, 0x007F, 0x0080, 0x07FF, 0x0800,
                                       0xD800, 0xDBFF, 0xDC00, 0xDFFF};
    for (std::uint32_t u = 0xFFBF; u <= 0xFFFF; ++u) ends.push_back(static_cast<std::uint16_t>(u));
    std::vector<Shape> shapes;
    for (std::uint16_t end : ends) {
        for (unsigned count = 1; count <= 4; ++count) {
            for (unsigned ascii = 1; ascii <= 4; ++ascii) {
                for (std::size_t lead = 0; lead < 4; ++lead) {
                    Shape s;
                    s.name = named("%ux ", count) + hex(Units{end}) + named("among %u ASCII", ascii) +
                             named(" after %zu", lead);
                    for (std::size_t k = 0; k < lead; ++k) s.units.push_back(unit_of_length(rng, 1));
                    while (s.units.size() < shape_units) {
                        s.units.insert(s.units.end(), count, end);
                        for (unsigned k = 0; k < ascii; ++k) s.units.push_back(unit_of_length(rng, 1));
                    }
                    shapes.push_back(s);
                }
            }
        }
    }
    return shapes;
}

// Every unit from 0x0000 to 0xFFFF, each followed by 15 ASCII units, 16
// units to a shape behind a lead-in of 0 to 7.
std::vector<Shape> every_unit_among_ascii(std::mt19937 &rng) {
    std::vector<Shape> shapes;
    for (std::uint32_t first = 0; first <= 0xFFFF; first += 16) {
        Shape s;
        s.name = named("units from %04X", first);
        for (std::size_t k = 0; k < (first / 16) % 8; ++k) s.units.push_back(unit_of_length(rng, 1));
        for (std::uint32_t unit = first; unit < first + 16; ++unit) {
            s.units.push_back(static_cast<std::uint16_t>(unit));
            for (unsigned k = 0; k < 15; ++k) s.units.push_back(unit_of_length(rng, 1));
        }
        shapes.push_back(s);
    }
    return shapes;
}

// One two- or three-byte unit after every `gap` ASCII units (1 to 24),
// after a lead-in of 0 to 7: the blocks with one or two units that are not
// ASCII, at every place in the block.
std::vector<Shape> sparse_among_ascii(std::mt19937 &rng) {
    std::vector<Shape> shapes;
    for (unsigned length = 2; length <= 3; ++length) {
        for (unsigned gap = 1; gap <= 24; ++gap) {
            for (std::size_t lead = 0; lead < 8; ++lead) {
                Shape s;
                s.name = named("%u-byte units", length) + named(" every %u ASCII", gap) +
                         named(" after %zu", lead);
                for (std::size_t k = 0; k < lead; ++k) s.units.push_back(unit_of_length(rng, 1));
                while (s.units.size() < shape_units) {
                    for (unsigned k = 0; k < gap; ++k) s.units.push_back(unit_of_length(rng, 1));
                    s.units.push_back(unit_of_length(rng, length));
                }
                shapes.push_back(s);
            }
        }
    }
    return shapes;
}

class X86Ucs2ToUtf8 : public testing::TestWithParam<Kernel> {
protected:
    void SetUp() override {
        if (!GetParam().runs_here) GTEST_SKIP() << GetParam().name << " does not run on this CPU";
    }

    // The kernel and the scalar kernel on the first n units of s with room
    // bytes of room, each into a buffer of room + guard_bytes bytes filled
    // with the same pattern.
    testing::AssertionResult agrees(const Shape &s, std::size_t n, std::size_t room) {
        const std::uint16_t *src = page_.place_array(s.units.data(), n);
        const auto salt = static_cast<unsigned char>(fill_());
        want_.resize(room + guard_bytes);
        for (std::size_t k = 0; k < want_.size(); ++k)
            want_[k] = static_cast<unsigned char>(salt + 0x3B * k);
        got_ = want_;
        const Bytes before = want_;
        std::size_t want_consumed = 0xDEAD;
        std::size_t got_consumed = 0xBEEF;
        const std::size_t want = unicode::scalar::ucs2_to_utf8(src, n, want_.data(), room, &want_consumed);
        const std::size_t got = GetParam().encode(src, n, got_.data(), room, &got_consumed);
        std::size_t changed_past = got_.size();
        for (std::size_t k = got < got_.size() ? got : got_.size(); k < got_.size(); ++k)
            if (got_[k] != before[k]) {
                changed_past = k;
                break;
            }
        if (got == want && got_consumed == want_consumed && got_ == want_ &&
            changed_past == got_.size())
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << GetParam().name << " on " << s.name << " (seed " << seed << "), " << n
               << " units, room " << room << ": result " << got << " consumed " << got_consumed
               << ", the scalar kernel " << want << " consumed " << want_consumed
               << (changed_past < got_.size()
                       ? named(", changed byte %zu past its result", changed_past)
                       : std::string())
               << "\n units " << hex(Units(s.units.begin(), s.units.begin() + static_cast<std::ptrdiff_t>(n)))
               << "\n got  " << hex(got_) << "\n want " << hex(want_);
    }

    // Every cut of the last near_end units with room for them all, exactly
    // and generously; then, on the whole shape, every room from the one
    // that holds near_end units less up to a few bytes past the need, and
    // a room that ends inside each of the first units.
    testing::AssertionResult cuts_and_rooms(const Shape &s) {
        const std::size_t len = s.units.size();
        for (std::size_t n = len > near_end ? len - near_end : 0; n <= len; ++n) {
            const std::size_t exact = need(s.units, n);
            for (std::size_t room : {exact, exact + 1, 3 * n + 4})
                if (auto r = agrees(s, n, room); !r) return r;
        }
        const std::size_t whole = need(s.units, len);
        const std::size_t from = whole > 3 * near_end ? whole - 3 * near_end : 0;
        for (std::size_t room = from; room <= whole + 8; ++room)
            if (auto r = agrees(s, len, room); !r) return r;
        for (std::size_t room = 0; room < 3 * near_end && room < from; room += 1 + fill_() % 7)
            if (auto r = agrees(s, len, room); !r) return r;
        return testing::AssertionSuccess();
    }

    testing::AssertionResult every_room(const Shape &s) {
        const std::size_t whole = need(s.units, s.units.size());
        for (std::size_t room = 0; room <= whole + 8; ++room)
            if (auto r = agrees(s, s.units.size(), room); !r) return r;
        return testing::AssertionSuccess();
    }

    strutil_test::GuardedPage page_;
    std::mt19937 fill_{seed};
    Bytes want_;
    Bytes got_;
};

TEST_P(X86Ucs2ToUtf8, MixedRunsOfEveryLength) {
    std::mt19937 rng(seed);
    const std::vector<Shape> shapes = mixed_runs(rng);
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        ASSERT_TRUE(cuts_and_rooms(shapes[k]));
        if (k % 29 == 0) {
            ASSERT_TRUE(every_room(shapes[k]));
        }
    }
}

TEST_P(X86Ucs2ToUtf8, RangeEndsAndSurrogatesAmongAscii) {
    std::mt19937 rng(seed);
    const std::vector<Shape> shapes = range_ends(rng);
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        ASSERT_TRUE(cuts_and_rooms(shapes[k]));
        if (k % 31 == 0) {
            ASSERT_TRUE(every_room(shapes[k]));
        }
    }
}

TEST_P(X86Ucs2ToUtf8, SparseUnitsAmongAscii) {
    std::mt19937 rng(seed);
    for (const Shape &s : sparse_among_ascii(rng)) ASSERT_TRUE(cuts_and_rooms(s));
}

// Each unit as the one non-ASCII unit of its block, with all the room it
// needs, a byte less, and a room that stops at a random place; every
// seventh shape with every cut and room near the end.
TEST_P(X86Ucs2ToUtf8, EveryUnitAmongAscii) {
    std::mt19937 rng(seed);
    const std::vector<Shape> shapes = every_unit_among_ascii(rng);
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        const Shape &s = shapes[k];
        const std::size_t whole = need(s.units, s.units.size());
        for (std::size_t room : {whole, whole - 1, static_cast<std::size_t>(rng() % whole)})
            ASSERT_TRUE(agrees(s, s.units.size(), room));
        if (k % 7 == 0) {
            ASSERT_TRUE(cuts_and_rooms(s));
        }
    }
}

// Random texts of every length up to 100 (where the kernels hand short
// calls to the scalar kernel and take longer ones), of each mix of
// lengths, with every room up to a few bytes past the need.
TEST_P(X86Ucs2ToUtf8, EveryShortLengthAndRoom) {
    std::mt19937 rng(seed);
    for (std::size_t n = 0; n <= 100; ++n) {
        for (unsigned mix = 1; mix < 8; ++mix) {
            Shape s;
            s.name = named("random mix %u", mix);
            while (s.units.size() < n) {
                const unsigned length = 1 + rng() % 3;
                if (mix & (1u << (length - 1))) s.units.push_back(unit_of_length(rng, length));
            }
            ASSERT_TRUE(every_room(s));
        }
    }
}

// Long random texts, mostly of one length with others sprinkled in, cut
// anywhere, with random rooms.
TEST_P(X86Ucs2ToUtf8, LongRandomTexts) {
    std::mt19937 rng(seed);
    for (int round = 0; round < 3000; ++round) {
        Shape s;
        s.name = named("random text %d", round);
        const unsigned main_length = 1 + rng() % 3;
        const unsigned other_percent = rng() % 40;
        const std::size_t n = rng() % 1500;
        for (std::size_t k = 0; k < n; ++k)
            s.units.push_back(unit_of_length(rng, rng() % 100 < other_percent ? 1 + rng() % 3 : main_length));
        const std::size_t whole = need(s.units, n);
        for (std::size_t room : {whole, whole + 5, static_cast<std::size_t>(rng() % (whole + 1)),
                                 static_cast<std::size_t>(rng() % (n + 1))})
            ASSERT_TRUE(agrees(s, n, room));
    }
}

std::string kernel_name(const testing::TestParamInfo<Kernel> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Kernels, X86Ucs2ToUtf8, testing::ValuesIn(x86_kernels()), kernel_name);

}  // namespace

#endif
