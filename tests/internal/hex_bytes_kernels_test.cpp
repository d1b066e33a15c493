// Every kernel of the byte codecs that this CPU runs (the rows of
// byte2hex_kernels and hex2byte_kernels: AVX2, SSE2 or NEON where the build
// has them, and the scalar kernel everywhere) against the plain readings of
// tests/reference/hex_plain.h: every length from 0 to 300 at several
// destination offsets, every byte and every character in every lane at the
// lengths where a kernel changes step, every pair of characters, generated
// inputs (the seed is printed on failure), decoding in place and the round
// trip. Sources end at an inaccessible page, so an over-read faults; guard
// bytes on both sides of each destination, and destinations that end at an
// inaccessible page, show a stray write. Runs on every build; a row the CPU
// does not run is skipped.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernels/kernel_table.h"
#include "reference/hex_plain.h"
#include "support/guarded_page.h"

namespace {

namespace kernels = strutil::kernels;
namespace zqconvert = strutil::zqconvert;

using Bytes = std::vector<unsigned char>;

// One row of each table: the two tables hold the same instruction sets in
// the same order.
struct Codec {
    const char *name;
    bool (*runs_here)() noexcept;
    zqconvert::encode_kernel *byte2hex;
    zqconvert::decode_kernel *hex2byte;
};

std::vector<Codec> codecs() {
    static_assert(std::size(kernels::byte2hex_kernels) == std::size(kernels::hex2byte_kernels));
    std::vector<Codec> all;
    for (std::size_t k = 0; k < std::size(kernels::byte2hex_kernels); ++k) {
        const auto &encode = kernels::byte2hex_kernels[k];
        const auto &decode = kernels::hex2byte_kernels[k];
        if (std::strcmp(encode.name, decode.name) != 0) ADD_FAILURE() << "tables out of step";
        all.push_back({encode.name, encode.runs_here, encode.fn, decode.fn});
    }
    return all;
}

std::string codec_name(const testing::TestParamInfo<Codec> &info) { return info.param.name; }

void PrintTo(const Codec &c, std::ostream *os) { *os << c.name; }

constexpr unsigned char canary = 0xA5;
// Bytes before and after each destination that no kernel may write.
constexpr std::size_t guard = 64;

std::string show(const void *data, std::size_t n) {
    const auto *p = static_cast<const unsigned char *>(data);
    std::string s;
    for (std::size_t k = 0; k < n; ++k)
        s += "0123456789abcdef"[p[k] >> 4], s += "0123456789abcdef"[p[k] & 15];
    return s;
}

// Characters that test every edge of the digit ranges, with and without bit
// 7 and bit 5, beside the digits themselves.
const std::string &edge_characters() {
    static const std::string chars =
        std::string("0123456789abcdefABCDEF/:@G`g \x10\x19\x01\x06\x21\x26\x7F\x80\xB0\xB9"
                    "\xC1\xC6\xE1\xE6\xFF") +
        std::string(1, '\0');
    return chars;
}

// Half the time a digit of either case, otherwise an edge character or any
// byte: every lane sees the neighbours of each range, the case bit and bit 7.
char mixed_char(std::mt19937 &gen) {
    static const char digits[] = "0123456789abcdefABCDEF";
    const std::string &edges = edge_characters();
    switch (gen() % 4) {
    case 0: return static_cast<char>(gen());
    case 1: return edges[gen() % edges.size()];
    default: return digits[gen() % 22];
    }
}

// The lengths (in bytes of binary data) at which a byte lands in each lane
// of the halves of every width (1 to 16), of one whole block and of a block
// followed by an overlapping last one (16 and 32 bytes), of the first
// aligned blocks of a long call, and of the scalar kernels' words.
constexpr std::size_t lane_lengths[] = {1,  2,  3,  4,  5,  7,  8,  9,  15, 16, 17, 23,
                                        24, 31, 32, 33, 47, 48, 63, 64, 65, 96, 97};

constexpr std::size_t offsets[] = {0, 1, 3, 8, 15, 31};

class HexBytesKernels : public testing::TestWithParam<Codec> {
protected:
    void SetUp() override {
        if (!GetParam().runs_here()) GTEST_SKIP() << "this CPU does not run " << GetParam().name;
    }

    // byte2hex of the n bytes at bytes, placed so that they end at the guard
    // page, into a destination `offset` bytes into a canary-filled buffer:
    // the plain reading's digits and terminator, and nothing else written.
    template <typename What>
    void expect_byte2hex(const unsigned char *bytes, std::size_t n, std::size_t offset,
                         What what) {
        const unsigned char *src = source_.place_array(bytes, n);
        Bytes got(guard + offset + 2 * n + 1 + guard, canary);
        Bytes want = got;
        const std::string digits = strutil_ref::byte2hex(bytes, n);
        std::memcpy(want.data() + guard + offset, digits.c_str(), 2 * n + 1);
        GetParam().byte2hex(reinterpret_cast<char *>(got.data() + guard + offset), src, n);
        expect_same(got, want, guard + offset, [&] {
            return what() + "; bytes " + show(bytes, n);
        });
    }

    // hex2byte of the 2 * count characters at text, placed likewise.
    template <typename What>
    void expect_hex2byte(const char *text, std::size_t count, std::size_t offset, What what) {
        const char *src = source_.place_array(text, 2 * count);
        Bytes got(guard + offset + count + 1 + guard, canary);
        Bytes want = got;
        const Bytes plain = strutil_ref::hex2byte(text, 2 * count);
        std::copy(plain.begin(), plain.end(), want.begin() + static_cast<long>(guard + offset));
        want[guard + offset + count] = 0;
        GetParam().hex2byte(got.data() + guard + offset, src, count);
        expect_same(got, want, guard + offset, [&] {
            return what() + "; text " + show(text, 2 * count);
        });
    }

    template <typename What>
    static void expect_same(const Bytes &got, const Bytes &want, std::size_t start, What what) {
        if (got == want) return;
        std::size_t k = 0;
        while (got[k] == want[k]) ++k;
        FAIL() << "byte " << static_cast<long>(k) - static_cast<long>(start)
               << " of the destination is " << int(got[k]) << ", not " << int(want[k]) << "; "
               << what();
    }

    strutil_test::GuardedPage source_;
};

std::string length_and_offset(std::size_t n, std::size_t offset) {
    return "length " + std::to_string(n) + ", destination offset " + std::to_string(offset);
}

TEST_P(HexBytesKernels, Byte2hexAtEveryLengthAndOffset) {
    const std::uint32_t seed = 1501;
    std::mt19937 gen(seed);
    Bytes src(300);
    for (std::size_t n = 1; n <= src.size(); ++n)
        for (std::size_t offset : offsets) {
            for (auto &b : src) b = static_cast<unsigned char>(gen());
            expect_byte2hex(src.data(), n, offset, [&] {
                return length_and_offset(n, offset) + ", seed " + std::to_string(seed);
            });
            if (HasFatalFailure()) return;
        }
}

TEST_P(HexBytesKernels, Hex2byteAtEveryLengthAndOffset) {
    const std::uint32_t seed = 1502;
    std::mt19937 gen(seed);
    std::string text(600, '0');
    for (std::size_t count = 0; 2 * count <= text.size(); ++count)
        for (std::size_t offset : offsets) {
            for (auto &c : text) c = mixed_char(gen);
            expect_hex2byte(text.data(), count, offset, [&] {
                return length_and_offset(count, offset) + ", seed " + std::to_string(seed);
            });
            if (HasFatalFailure()) return;
        }
}

// Position k holds (v + 97 k) mod 256, so over the 256 values of v every
// position sees every byte, beside ever-changing neighbours.
TEST_P(HexBytesKernels, Byte2hexOnEveryByteInEveryLane) {
    for (std::size_t n : lane_lengths)
        for (unsigned v = 0; v < 256; ++v) {
            Bytes src(n);
            for (std::size_t k = 0; k < n; ++k) src[k] = static_cast<unsigned char>(v + 97 * k);
            expect_byte2hex(src.data(), n, 0, [&] { return length_and_offset(n, 0); });
            if (HasFatalFailure()) return;
        }
}

// Two blocks of the widest kernel: every value at every position, beside
// random bytes.
TEST_P(HexBytesKernels, Byte2hexOnEveryByteAmongRandomOnes) {
    const std::uint32_t seed = 303;
    std::mt19937 gen(seed);
    unsigned char bytes[64];
    for (std::size_t lane = 0; lane < sizeof bytes; ++lane)
        for (int b = 0; b < 256; ++b) {
            for (auto &x : bytes) x = static_cast<unsigned char>(gen());
            bytes[lane] = static_cast<unsigned char>(b);
            expect_byte2hex(bytes, sizeof bytes, 0, [&] { return "seed " + std::to_string(seed); });
            if (HasFatalFailure()) return;
        }
}

// The same for characters: over the 256 values of v every character stands
// at every position, as the first and as the second of a pair.
TEST_P(HexBytesKernels, Hex2byteOnEveryCharacterInEveryPosition) {
    for (std::size_t count : lane_lengths)
        for (unsigned v = 0; v < 256; ++v) {
            std::string text(2 * count, '0');
            for (std::size_t k = 0; k < text.size(); ++k)
                text[k] = static_cast<char>(v + 131 * k);
            expect_hex2byte(text.data(), count, 0, [&] { return length_and_offset(count, 0); });
            if (HasFatalFailure()) return;
        }
}

// 128 characters, two blocks of the widest kernel: every character in every
// position, beside a random character and beside a digit of each case.
TEST_P(HexBytesKernels, Hex2byteOnEveryCharacterBesideEachPartner) {
    const std::uint32_t seed = 304;
    std::mt19937 gen(seed);
    char text[128];
    for (std::size_t lane = 0; lane < sizeof text; ++lane)
        for (int c = 0; c < 256; ++c)
            for (const char partner : {'\0', '7', 'b', 'E'}) {
                for (auto &x : text) x = mixed_char(gen);
                text[lane] = static_cast<char>(c);
                if (partner != '\0') text[lane ^ 1] = partner;
                expect_hex2byte(text, sizeof text / 2, 0,
                                [&] { return "seed " + std::to_string(seed); });
                if (HasFatalFailure()) return;
            }
}

// Every pair of characters, each of the 65,536 in some lane: a call of 256
// pairs per first character, the second running through all 256 values.
TEST_P(HexBytesKernels, Hex2byteOnEveryPair) {
    std::string text(512, '0');
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned p = 0; p < 256; ++p) {
            text[2 * p] = static_cast<char>(first);
            text[2 * p + 1] = static_cast<char>(p + first);
        }
        expect_hex2byte(text.data(), 256, 0,
                        [&] { return "first character " + std::to_string(first); });
        if (HasFatalFailure()) return;
    }
}

// Every pair of characters in the first and the last pair of a block of the
// widest kernel (the first of its first and the last of its second block of
// 16), among random characters.
TEST_P(HexBytesKernels, Hex2byteOnEveryPairAtTheEndsOfABlock) {
    const std::uint32_t seed = 305;
    std::mt19937 gen(seed);
    char text[64];
    for (const std::size_t pair : {std::size_t{0}, std::size_t{31}})
        for (int first = 0; first < 256; ++first)
            for (int second = 0; second < 256; ++second) {
                for (auto &x : text) x = mixed_char(gen);
                text[2 * pair] = static_cast<char>(first);
                text[2 * pair + 1] = static_cast<char>(second);
                expect_hex2byte(text, sizeof text / 2, 0,
                                [&] { return "seed " + std::to_string(seed); });
                if (HasFatalFailure()) return;
            }
}

// Each character from the edges of the ranges, alone in a text of digits,
// at every position of texts of the lane lengths.
TEST_P(HexBytesKernels, Hex2byteOnEachEdgeCharacterAlone) {
    for (std::size_t count : lane_lengths)
        for (char c : edge_characters())
            for (std::size_t at = 0; at < 2 * count; ++at) {
                std::string text(2 * count, '7');
                text[at] = c;
                expect_hex2byte(text.data(), count, 0, [&] {
                    return length_and_offset(count, 0) + ", character " +
                           std::to_string(static_cast<unsigned char>(c)) + " at " +
                           std::to_string(at);
                });
                if (HasFatalFailure()) return;
            }
}

TEST_P(HexBytesKernels, GeneratedInputs) {
    const std::uint32_t seed = 20261224;
    std::mt19937 gen(seed);
    Bytes src(1024);
    std::string text(2 * src.size(), '0');
    for (int round = 0; round < 2000; ++round) {
        const std::size_t n = 1 + gen() % src.size();
        const std::size_t offset = gen() % 64;
        const auto what = [&] {
            return "seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", " +
                   length_and_offset(n, offset);
        };
        for (std::size_t k = 0; k < n; ++k) src[k] = static_cast<unsigned char>(gen());
        expect_byte2hex(src.data(), n, offset, what);
        // All digits, some other characters, or any bytes.
        const unsigned mix = gen() % 3;
        for (std::size_t k = 0; k < 2 * n; ++k)
            text[k] = mix == 2                     ? static_cast<char>(gen())
                      : mix == 1 && gen() % 8 == 0 ? mixed_char(gen)
                                                   : "0123456789abcdefABCDEF"[gen() % 22];
        expect_hex2byte(text.data(), n, offset, what);
        if (HasFatalFailure()) return;
    }
}

// A destination of exactly the size written, ending at an inaccessible
// page: a write past the terminator faults.
TEST_P(HexBytesKernels, WriteNothingPastAnExactDestination) {
    strutil_test::GuardedPage out;
    const std::uint32_t seed = 1503;
    std::mt19937 gen(seed);
    for (std::size_t n = 1; n <= 300; ++n) {
        Bytes src(n);
        for (auto &b : src) b = static_cast<unsigned char>(gen());
        const std::string blank(2 * n + 1, '\0');
        char *dest = out.place_array(blank.data(), blank.size());
        GetParam().byte2hex(dest, source_.place_array(src.data(), n), n);
        ASSERT_EQ(std::string(dest, 2 * n + 1), strutil_ref::byte2hex(src.data(), n) + '\0')
            << "length " << n << ", seed " << seed;

        const std::size_t count = n / 2;
        const auto *text = reinterpret_cast<const char *>(src.data());
        unsigned char *bytes =
            out.place_array(reinterpret_cast<const unsigned char *>(blank.data()), count + 1);
        GetParam().hex2byte(bytes, source_.place_array(text, 2 * count), count);
        Bytes want = strutil_ref::hex2byte(text, 2 * count);
        want.push_back(0);
        ASSERT_EQ(Bytes(bytes, bytes + count + 1), want) << "count " << count << ", seed " << seed;
    }
}

// Decoding in place (dest == src), which the scalar kernel allows: no step
// may read a character that an earlier one has overwritten.
TEST_P(HexBytesKernels, Hex2byteInPlace) {
    const std::uint32_t seed = 1504;
    std::mt19937 gen(seed);
    for (std::size_t count = 0; count <= 300; ++count) {
        std::string text(2 * count + 1 + guard, static_cast<char>(canary));
        for (std::size_t k = 0; k < 2 * count; ++k) text[k] = mixed_char(gen);
        std::string want = text;
        const Bytes plain = strutil_ref::hex2byte(text.data(), 2 * count);
        std::copy(plain.begin(), plain.end(), want.begin());
        want[count] = '\0';
        GetParam().hex2byte(reinterpret_cast<unsigned char *>(text.data()), text.data(), count);
        ASSERT_EQ(show(text.data(), text.size()), show(want.data(), want.size()))
            << "count " << count << ", seed " << seed;
    }
}

// What byte2hex writes, hex2byte reads back, on every length.
TEST_P(HexBytesKernels, RoundTrip) {
    std::mt19937 gen(306);
    Bytes bytes(300);
    for (auto &b : bytes) b = static_cast<unsigned char>(gen());
    for (std::size_t n = 1; n <= bytes.size(); ++n) {
        std::vector<char> text(2 * n + 1);
        GetParam().byte2hex(text.data(), bytes.data(), n);
        Bytes back(n + 1);
        GetParam().hex2byte(back.data(), text.data(), n);
        ASSERT_EQ(std::memcmp(back.data(), bytes.data(), n), 0) << "n " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HexBytesKernels, testing::ValuesIn(codecs()), codec_name);

}  // namespace
