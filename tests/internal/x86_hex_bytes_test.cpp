// The x86-64 kernels of the byte codecs (SSE2 on every x86-64 CPU, AVX2
// where the CPU reports it) against the scalar kernel and the plain
// reading: every length from 1 to 300, every byte and every character in
// every lane of two 32-byte steps, random texts of digits of both cases
// mixed with every other byte, and decoding in place. Sources end at an inaccessible page,
// so an over-read faults; guard bytes after the destination show a write
// past the terminator. Built on x86-64 builds with the x86 kernels; the
// AVX2 cases skip on a CPU without AVX2.
#include "internal/kernel_choice.h"

#if STRUTIL_KERNELS_SSE2_BASELINE

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference/hex_plain.h"
#include "support/guarded_page.h"
#include "zqconvert/hex_kernels.h"

namespace {

namespace zqconvert = strutil::zqconvert;

constexpr std::size_t guard_bytes = 64;
constexpr unsigned char guard = 0xA5;

struct Kernel {
    const char *name;
    zqconvert::encode_kernel *byte2hex;
    zqconvert::decode_kernel *hex2byte;
    bool runs_here;
};

std::vector<Kernel> kernels() {
    std::vector<Kernel> k = {{"sse2", zqconvert::sse2::byte2hex, zqconvert::sse2::hex2byte, true}};
#if defined(STRUTIL_AVX2_KERNELS)
    // The library's own test (the kernel-choice test holds it against the
    // compiler's): the AVX2 files are compiled for BMI1, BMI2 and LZCNT too.
    k.push_back({"avx2", zqconvert::avx2::byte2hex, zqconvert::avx2::hex2byte,
                 strutil::internal::cpu_reports_avx2()});
#endif
    return k;
}

std::string kernel_name(const testing::TestParamInfo<Kernel> &info) { return info.param.name; }

void PrintTo(const Kernel &k, std::ostream *os) { *os << k.name; }

class X86HexBytes : public testing::TestWithParam<Kernel> {
protected:
    void SetUp() override {
        if (!GetParam().runs_here) GTEST_SKIP() << "this CPU does not report " << GetParam().name;
    }

    // byte2hex of the n bytes at src, placed against the guard page, into a
    // destination offset by `skew` bytes, against the scalar kernel and the
    // plain reading; the guard bytes after the terminator stay as they were.
    void expect_byte2hex(const unsigned char *bytes, std::size_t n, std::size_t skew) {
        const auto *src = source_.place_array(bytes, n);
        std::vector<char> got(skew + 2 * n + 1 + guard_bytes, static_cast<char>(guard));
        std::vector<char> want = got;
        GetParam().byte2hex(got.data() + skew, src, n);
        zqconvert::scalar::byte2hex(want.data() + skew, src, n);
        ASSERT_EQ(got, want) << "n " << n << " skew " << skew;
        ASSERT_EQ(std::string(got.data() + skew, 2 * n), strutil_ref::byte2hex(bytes, n))
            << "n " << n;
        ASSERT_EQ(got[skew + 2 * n], '\0');
    }

    // hex2byte of the 2 * count characters at text, likewise.
    void expect_hex2byte(const char *text, std::size_t count, std::size_t skew) {
        const char *src = source_.place_array(text, 2 * count);
        std::vector<unsigned char> got(skew + count + 1 + guard_bytes, guard);
        std::vector<unsigned char> want = got;
        GetParam().hex2byte(got.data() + skew, src, count);
        zqconvert::scalar::hex2byte(want.data() + skew, src, count);
        ASSERT_EQ(got, want) << "count " << count << " skew " << skew;
        const std::vector<unsigned char> plain = strutil_ref::hex2byte(text, 2 * count);
        ASSERT_TRUE(std::equal(plain.begin(), plain.end(), got.begin() + static_cast<long>(skew)))
            << "count " << count;
        ASSERT_EQ(got[skew + count], 0);
    }

    strutil_test::GuardedPage source_;
};

// Digits of both cases most of the time, any byte otherwise: the letters
// next to the digit ranges, the case bit and bytes with bit 7 set all turn
// up in every lane.
char random_char(std::mt19937 &gen) {
    static const char digits[] = "0123456789abcdefABCDEF";
    return gen() % 4 != 0 ? digits[gen() % 22] : static_cast<char>(gen());
}

TEST_P(X86HexBytes, Byte2hexEveryLength) {
    std::mt19937 gen(301);
    std::vector<unsigned char> bytes(300);
    for (std::size_t n = 1; n <= bytes.size(); ++n) {
        for (auto &b : bytes) b = static_cast<unsigned char>(gen());
        expect_byte2hex(bytes.data(), n, n % 32);
        if (HasFatalFailure()) return;
    }
}

TEST_P(X86HexBytes, Hex2byteEveryLength) {
    std::mt19937 gen(302);
    std::vector<char> text(600);
    for (std::size_t count = 0; 2 * count <= text.size(); ++count) {
        for (auto &c : text) c = random_char(gen);
        expect_hex2byte(text.data(), count, count % 32);
        if (HasFatalFailure()) return;
    }
}

// 64 bytes, two AVX2 steps and four SSE2 ones: every value in every position.
TEST_P(X86HexBytes, Byte2hexEveryByteInEveryLane) {
    std::mt19937 gen(303);
    unsigned char bytes[64];
    for (std::size_t lane = 0; lane < sizeof bytes; ++lane)
        for (int b = 0; b < 256; ++b) {
            for (auto &x : bytes) x = static_cast<unsigned char>(gen());
            bytes[lane] = static_cast<unsigned char>(b);
            expect_byte2hex(bytes, sizeof bytes, 0);
            if (HasFatalFailure()) return;
        }
}

// 128 characters, two AVX2 steps: every character in every position, beside
// a random character and beside a digit of each case.
TEST_P(X86HexBytes, Hex2byteEveryCharacterInEveryLane) {
    std::mt19937 gen(304);
    char text[128];
    for (std::size_t lane = 0; lane < sizeof text; ++lane)
        for (int c = 0; c < 256; ++c)
            for (const char partner : {'\0', '7', 'b', 'E'}) {
                for (auto &x : text) x = random_char(gen);
                text[lane] = static_cast<char>(c);
                if (partner != '\0') text[lane ^ 1] = partner;
                expect_hex2byte(text, sizeof text / 2, 0);
                if (HasFatalFailure()) return;
            }
}

// Every pair of characters in the first and the last pair of a 32-byte step.
TEST_P(X86HexBytes, Hex2byteEveryPair) {
    std::mt19937 gen(305);
    char text[64];
    for (const std::size_t pair : {std::size_t{0}, std::size_t{31}})
        for (int first = 0; first < 256; ++first)
            for (int second = 0; second < 256; ++second) {
                for (auto &x : text) x = random_char(gen);
                text[2 * pair] = static_cast<char>(first);
                text[2 * pair + 1] = static_cast<char>(second);
                expect_hex2byte(text, sizeof text / 2, 0);
                if (HasFatalFailure()) return;
            }
}

// Random lengths, skews and contents; the seed names a failing case.
TEST_P(X86HexBytes, RandomInputs) {
    const std::uint32_t seed = 20261224;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    std::vector<unsigned char> bytes(1000);
    std::vector<char> text(2000);
    for (int round = 0; round < 2000; ++round) {
        const std::size_t n = 1 + gen() % bytes.size();
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(gen());
        expect_byte2hex(bytes.data(), n, gen() % 64);
        const std::size_t count = gen() % (text.size() / 2 + 1);
        for (std::size_t i = 0; i < 2 * count; ++i) text[i] = random_char(gen);
        expect_hex2byte(text.data(), count, gen() % 64);
        if (HasFatalFailure()) return;
    }
}

// Decoding in place (dest == src), which the scalar kernel allows: no step
// may read a character that an earlier step has overwritten.
TEST_P(X86HexBytes, Hex2byteInPlace) {
    std::mt19937 gen(307);
    for (std::size_t count = 0; count <= 300; ++count) {
        std::vector<char> got(2 * count + 1 + guard_bytes, static_cast<char>(guard));
        for (std::size_t i = 0; i < 2 * count; ++i) got[i] = random_char(gen);
        std::vector<char> want = got;
        GetParam().hex2byte(reinterpret_cast<unsigned char *>(got.data()), got.data(), count);
        zqconvert::scalar::hex2byte(reinterpret_cast<unsigned char *>(want.data()), want.data(),
                                    count);
        ASSERT_EQ(got, want) << "count " << count;
    }
}

// What byte2hex writes, hex2byte reads back, on every length.
TEST_P(X86HexBytes, RoundTrip) {
    std::mt19937 gen(306);
    std::vector<unsigned char> bytes(300);
    for (auto &b : bytes) b = static_cast<unsigned char>(gen());
    for (std::size_t n = 1; n <= bytes.size(); ++n) {
        std::vector<char> text(2 * n + 1);
        GetParam().byte2hex(text.data(), bytes.data(), n);
        std::vector<unsigned char> back(n + 1);
        GetParam().hex2byte(back.data(), text.data(), n);
        ASSERT_EQ(std::memcmp(back.data(), bytes.data(), n), 0) << "n " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, X86HexBytes, testing::ValuesIn(kernels()), kernel_name);

}  // namespace

#endif
