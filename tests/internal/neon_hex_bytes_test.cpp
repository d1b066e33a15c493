// The NEON kernels of the byte codecs against the scalar ones: every length
// from 1 to 300, every byte value and every character in every lane and pair
// position, generated inputs (the seed is printed on failure), sources that
// end at an inaccessible page, destinations with guard bytes behind them and
// at the end of a page, and decoding in place. Built where the library has
// the NEON kernels (ARM targets); skipped on a 32-bit ARM CPU without NEON,
// where they would stop on an undefined instruction.
#if defined(STRUTIL_NEON_KERNELS)

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if defined(__arm__) && !defined(__aarch64__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

#include "support/guarded_page.h"
#include "zqconvert/hex_kernels.h"

namespace {

namespace neon = strutil::zqconvert::neon;
namespace scalar = strutil::zqconvert::scalar;

using Bytes = std::vector<unsigned char>;

constexpr unsigned char canary = 0xA5;
// Bytes before and after each destination that no kernel may write.
constexpr std::size_t guard = 24;

std::string show(const unsigned char *p, std::size_t n) {
    std::string s;
    for (std::size_t k = 0; k < n; ++k)
        s += "0123456789abcdef"[p[k] >> 4], s += "0123456789abcdef"[p[k] & 15];
    return s;
}

// Both kernels on the same source, each into its own canary-filled buffer
// with `guard` bytes on either side of the `size` bytes it may write; the
// buffers must be equal byte for byte, and the guards untouched.
template <typename Call>
void expect_same_writes(std::size_t size, std::size_t offset, Call call,
                        const std::string &what) {
    Bytes want(guard + offset + size + guard, canary);
    Bytes got(want.size(), canary);
    call(scalar::byte2hex, scalar::hex2byte, want.data() + guard + offset);
    call(neon::byte2hex, neon::hex2byte, got.data() + guard + offset);
    for (std::size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(got[k], want[k]) << "byte " << static_cast<long>(k) - static_cast<long>(guard)
                                   << " of the destination (" << size << " to write); " << what;
    }
    for (std::size_t k = guard + offset + size; k < got.size(); ++k)
        ASSERT_EQ(got[k], canary) << "guard byte " << k - guard - offset - size << "; " << what;
}

class NeonHexBytes : public testing::Test {
protected:
    void SetUp() override {
#if defined(__arm__) && !defined(__aarch64__)
        if ((getauxval(AT_HWCAP) & HWCAP_NEON) == 0) GTEST_SKIP() << "this CPU has no NEON";
#endif
    }

    // byte2hex of the n bytes of src, placed so that they end at the guard
    // page, with the destination `offset` bytes into its buffer.
    void expect_byte2hex(const unsigned char *src, std::size_t n, std::size_t offset,
                         const std::string &what) {
        const unsigned char *placed = page_.place_array(src, n);
        expect_same_writes(
            2 * n + 1, offset,
            [&](auto *byte2hex, auto *, unsigned char *dest) {
                byte2hex(reinterpret_cast<char *>(dest), placed, n);
            },
            what + "; bytes " + show(src, n));
    }

    // hex2byte of the 2 * count characters of text, placed likewise.
    void expect_hex2byte(const char *text, std::size_t count, std::size_t offset,
                         const std::string &what) {
        const char *placed = page_.place_array(text, 2 * count);
        expect_same_writes(
            count + 1, offset,
            [&](auto *, auto *hex2byte, unsigned char *dest) { hex2byte(dest, placed, count); },
            what + "; text " +
                show(reinterpret_cast<const unsigned char *>(text), 2 * count));
    }

    strutil_test::GuardedPage page_;
};

std::string length_and_offset(std::size_t n, std::size_t offset) {
    return "length " + std::to_string(n) + ", destination offset " + std::to_string(offset);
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

TEST_F(NeonHexBytes, Byte2hexAgreesAtEveryLength) {
    const std::uint32_t seed = 1501;
    std::mt19937 gen(seed);
    for (std::size_t n = 1; n <= 300; ++n)
        for (std::size_t offset : {0, 1, 3, 8, 15}) {
            Bytes src(n);
            for (auto &b : src) b = static_cast<unsigned char>(gen());
            expect_byte2hex(src.data(), n, offset,
                            length_and_offset(n, offset) + ", seed " + std::to_string(seed));
        }
}

TEST_F(NeonHexBytes, Hex2byteAgreesAtEveryLength) {
    const std::uint32_t seed = 1502;
    std::mt19937 gen(seed);
    const std::string &edges = edge_characters();
    for (std::size_t count = 0; count <= 300; ++count)
        for (std::size_t offset : {0, 1, 3, 8, 15}) {
            std::string text(2 * count, '0');
            for (auto &c : text) {
                const unsigned pick = gen() % 4;
                c = pick == 0   ? static_cast<char>(gen())
                    : pick == 1 ? edges[gen() % edges.size()]
                                : "0123456789abcdefABCDEF"[gen() % 22];
            }
            expect_hex2byte(text.data(), count, offset,
                            length_and_offset(count, offset) + ", seed " + std::to_string(seed));
        }
}

// The lengths at which a byte lands in each lane of a whole 16-byte step, of
// the two halves of the last step (with and without overlap), and of the
// scalar kernel below 8 bytes.
constexpr std::size_t lane_lengths[] = {1, 7, 8, 9, 15, 16, 17, 23, 24, 31, 32, 33, 47, 48, 63};

// Position k holds (v + 97 k) mod 256, so over the 256 values of v every
// position sees every byte, beside ever-changing neighbours.
TEST_F(NeonHexBytes, Byte2hexAgreesOnEveryByteInEveryLane) {
    for (std::size_t n : lane_lengths)
        for (unsigned v = 0; v < 256; ++v) {
            Bytes src(n);
            for (std::size_t k = 0; k < n; ++k) src[k] = static_cast<unsigned char>(v + 97 * k);
            expect_byte2hex(src.data(), n, 0, length_and_offset(n, 0));
        }
}

// The same for characters: over the 256 values of v every character stands
// at every position, as the first and as the second of a pair.
TEST_F(NeonHexBytes, Hex2byteAgreesOnEveryCharacterInEveryPosition) {
    for (std::size_t count : lane_lengths)
        for (unsigned v = 0; v < 256; ++v) {
            std::string text(2 * count, '0');
            for (std::size_t k = 0; k < text.size(); ++k)
                text[k] = static_cast<char>(v + 131 * k);
            expect_hex2byte(text.data(), count, 0, length_and_offset(count, 0));
        }
}

// Every pair of characters, each of the 65,536 in some lane: a call of 256
// pairs per first character, the second running through all 256 values.
TEST_F(NeonHexBytes, Hex2byteAgreesOnEveryPair) {
    for (unsigned first = 0; first < 256; ++first) {
        std::string text(512, '0');
        for (unsigned p = 0; p < 256; ++p) {
            text[2 * p] = static_cast<char>(first);
            text[2 * p + 1] = static_cast<char>(p + first);
        }
        expect_hex2byte(text.data(), 256, 0, "first character " + std::to_string(first));
    }
}

// Each character from the edges of the ranges, alone in a text of digits,
// at every position of texts of the lane lengths.
TEST_F(NeonHexBytes, Hex2byteAgreesOnEachEdgeCharacterAlone) {
    for (std::size_t count : lane_lengths)
        for (char c : edge_characters())
            for (std::size_t at = 0; at < 2 * count; ++at) {
                std::string text(2 * count, '7');
                text[at] = c;
                expect_hex2byte(text.data(), count, 0,
                                length_and_offset(count, 0) + ", character " +
                                    std::to_string(static_cast<unsigned char>(c)) + " at " +
                                    std::to_string(at));
            }
}

TEST_F(NeonHexBytes, BothAgreeOnGeneratedInputs) {
    const std::uint32_t seed = 20261224;
    std::mt19937 gen(seed);
    const std::string &edges = edge_characters();
    for (int round = 0; round < 2000; ++round) {
        const std::size_t n = 1 + gen() % 1024;
        const std::size_t offset = gen() % 32;
        const std::string what = "seed " + std::to_string(seed) + ", round " +
                                 std::to_string(round) + ", " + length_and_offset(n, offset);
        Bytes src(n);
        for (auto &b : src) b = static_cast<unsigned char>(gen());
        expect_byte2hex(src.data(), n, offset, what);
        std::string text(2 * n, '0');
        const unsigned mix = gen() % 3;  // all digits, some others, any bytes
        for (auto &c : text) {
            const unsigned pick = gen() % 8;
            c = mix == 2               ? static_cast<char>(gen())
                : mix == 1 && pick == 0 ? edges[gen() % edges.size()]
                                        : "0123456789abcdefABCDEF"[gen() % 22];
        }
        expect_hex2byte(text.data(), n, offset, what);
    }
}

// A destination of exactly the size written, ending at an inaccessible
// page: a write past the terminator faults.
TEST_F(NeonHexBytes, WriteNothingPastAnExactDestination) {
    strutil_test::GuardedPage out;
    const std::uint32_t seed = 1503;
    std::mt19937 gen(seed);
    for (std::size_t n = 1; n <= 300; ++n) {
        Bytes src(n);
        for (auto &b : src) b = static_cast<unsigned char>(gen());
        const std::string want(2 * n + 1, '\0');
        char *dest = out.place_array(want.data(), want.size());
        neon::byte2hex(dest, page_.place_array(src.data(), n), n);
        std::string expected(2 * n + 1, '\0');
        scalar::byte2hex(expected.data(), src.data(), n);
        ASSERT_EQ(std::string(dest, 2 * n + 1), expected) << "length " << n << ", seed " << seed;

        const std::string text(src.begin(), src.end());  // any characters
        const std::size_t count = n / 2;
        unsigned char *bytes = out.place_array(reinterpret_cast<const unsigned char *>(
                                                   want.data()),
                                               count + 1);
        neon::hex2byte(bytes, page_.place_array(text.data(), 2 * count), count);
        Bytes expected_bytes(count + 1);
        scalar::hex2byte(expected_bytes.data(), text.data(), count);
        ASSERT_EQ(Bytes(bytes, bytes + count + 1), expected_bytes)
            << "count " << count << ", seed " << seed;
    }
}

// Decoding in place: the scalar kernel reads every character before it
// writes over it, and so must the NEON one.
TEST_F(NeonHexBytes, Hex2byteInPlaceAgrees) {
    const std::uint32_t seed = 1504;
    std::mt19937 gen(seed);
    for (std::size_t count = 0; count <= 300; ++count) {
        std::string text(2 * count + 1, '\0');
        for (std::size_t k = 0; k < 2 * count; ++k)
            text[k] = "0123456789abcdefABCDEFxyz"[gen() % 25];
        std::string want = text;
        std::string got = text;
        scalar::hex2byte(reinterpret_cast<unsigned char *>(want.data()), want.data(), count);
        neon::hex2byte(reinterpret_cast<unsigned char *>(got.data()), got.data(), count);
        ASSERT_EQ(show(reinterpret_cast<const unsigned char *>(got.data()), got.size()),
                  show(reinterpret_cast<const unsigned char *>(want.data()), want.size()))
            << "count " << count << ", text " << text << ", seed " << seed;
    }
}

}  // namespace

#endif  // STRUTIL_NEON_KERNELS
