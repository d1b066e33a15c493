// The NEON kernel of utf8_validate against the scalar kernel, on the ARM
// builds that have the NEON kernels (STRUTIL_NEON_KERNELS); elsewhere this
// file is empty, and on a 32-bit ARM CPU without NEON the tests skip. Every
// input ends at an inaccessible page, so a read past its last byte faults.
// The generated inputs come from fixed seeds, printed with a failing input.
#if defined(STRUTIL_NEON_KERNELS)

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#if !defined(__aarch64__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

#include "support/guarded_page.h"
#include "unicode/kernels.h"
#include "unicode/reference_inputs.h"

namespace strutil_test {
namespace {

namespace unicode = strutil::unicode;

bool cpu_has_neon() {
#if defined(__aarch64__)
    return true;
#else
    return (getauxval(AT_HWCAP) & HWCAP_NEON) != 0;
#endif
}

// The vector loop works in chunks of 64 bytes and checks the last 64 bytes
// of a text again; texts below 80 bytes go to the scalar kernel whole.
constexpr std::size_t chunk = 64;

// One-, two-, three- and four-byte characters, and the longer forms, as
// backgrounds that the cases below are set into.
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

// A well-formed text of exactly n bytes from characters in [lo, hi],
// padded with ASCII where the next one would not fit.
Bytes text_of(std::mt19937 &rng, std::size_t n, std::uint32_t lo, std::uint32_t hi) {
    Bytes b;
    while (b.size() < n) {
        Bytes c = char_utf8(lo + static_cast<std::uint32_t>(rng() % (hi - lo + 1)));
        if (b.size() + c.size() > n) c = {static_cast<unsigned char>('a' + rng() % 26)};
        b.insert(b.end(), c.begin(), c.end());
    }
    return b;
}

struct Background {
    const char *name;
    std::uint32_t lo, hi;
};

// Backgrounds for every shape of chunk: ASCII (the scan that only looks
// for non-ASCII bytes), Latin, CJK, four-byte text, and text of every
// length up to six bytes.
const std::vector<Background> &backgrounds() {
    static const std::vector<Background> all = {
        {"ascii", 0x20, 0x7E},         {"latin", 0x20, 0x17F},
        {"cjk", 0x4E00, 0x9FFF},       {"four-byte", 0x10000, 0x10FFFF},
        {"above U+10FFFF", 0x110000, 0x1FFFFF},
        {"every length", 0, 0x7FFFFFFF},
    };
    return all;
}

// Sequences that the vector test proves nothing about, or that end its
// proof: the five- and six-byte forms, their overlong forms, FE and FF, and
// the other defects, whole and cut.
const std::vector<Bytes> &cases() {
    static const std::vector<Bytes> all = [] {
        std::vector<Bytes> c = cutters();
        const std::vector<Bytes> more = {
            {0xF8, 0x88, 0x80, 0x80, 0x80},       {0xFB, 0xBF, 0xBF, 0xBF, 0xBF},
            {0xF8, 0x87, 0xBF, 0xBF, 0xBF},       {0xF9, 0x80, 0x80, 0x80, 0x80},
            {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, {0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF},
            {0xFD, 0x80, 0x80, 0x80, 0x80, 0x80}, {0xFE, 0x80, 0x80, 0x80, 0x80, 0x80},
            {0xFF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, {0xF8, 0x88, 0x80, 0x80},
            {0xFC, 0x84, 0x80, 0x80, 0x80},       {0xF8, 0x88, 0x80, 0x80, 0x80, 0x80},
            {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80, 0x80},
            {0xF0, 0x90, 0x80, 0x80, 0x80},       {0xF4, 0x90, 0x80, 0x80},
            {0xF7, 0xBF, 0xBF, 0xBF},             {0xF0, 0x8F, 0xBF, 0xBF},
            {0xF0, 0x90, 0x80},                   {0xE0, 0x9F, 0xBF, 0x80},
            {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
            {0xF8, 0x88, 0x80, 0x80, 0x80, 0xFC, 0x84, 0x80, 0x80, 0x80, 0x80},
        };
        c.insert(c.end(), more.begin(), more.end());
        return c;
    }();
    return all;
}

class NeonUtf8Validate : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cpu_has_neon()) GTEST_SKIP() << "this CPU has no NEON";
    }

    // The first n bytes of in, alone in a buffer that ends at the guard
    // page, through both kernels.
    ::testing::AssertionResult same(const Bytes &in, std::size_t n) {
        const unsigned char *p = page_.place_array(in.data(), n);
        const int want = unicode::scalar::utf8_validate(p, n);
        const int got = unicode::neon::utf8_validate(p, n);
        if (got == want) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "NEON kernel gives " << got << ", scalar kernel " << want << ", for "
               << n << " bytes " << hex(Bytes(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n)));
    }
    ::testing::AssertionResult same(const Bytes &in) { return same(in, in.size()); }

    GuardedPage page_;
};

// The first n bytes of a well-formed text, cut back to a character
// boundary and filled up with ASCII.
Bytes first_bytes(const Bytes &text, std::size_t n) {
    std::size_t k = n < text.size() ? n : text.size();
    while (k > 0 && k < text.size() && (text[k] & 0xC0) == 0x80) --k;
    Bytes b(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(k));
    b.resize(n, 'x');
    return b;
}

// Every case at every offset of three chunks, so at every position of a
// chunk and across each border, in texts whose length puts the end at
// many offsets of the last chunk too, which the vector loop checks twice.
TEST_F(NeonUtf8Validate, EveryCaseAtEveryOffsetOfAChunk) {
    std::mt19937 rng(1000);
    for (const Background &bg : backgrounds()) {
        const Bytes before = text_of(rng, 3 * chunk, bg.lo, bg.hi);
        const Bytes after = text_of(rng, chunk + 16, bg.lo, bg.hi);
        for (const Bytes &c : cases()) {
            for (std::size_t at = 0; at <= 3 * chunk; ++at) {
                Bytes in = first_bytes(before, at);
                in.insert(in.end(), c.begin(), c.end());
                const Bytes tail = first_bytes(after, (at * 7) % (chunk + 16));
                in.insert(in.end(), tail.begin(), tail.end());
                ASSERT_TRUE(same(in)) << "background " << bg.name << ", seed 1000";
            }
        }
    }
}

// Every case at every distance from the end up to two chunks and a bit, in
// texts of lengths where the whole chunks end right where the last 64 bytes
// begin, or one byte before or after: the last chunk checks the case again,
// or alone.
TEST_F(NeonUtf8Validate, EveryCaseAtEveryDistanceFromTheEnd) {
    std::mt19937 rng(2000);
    for (const Background &bg : backgrounds()) {
        const Bytes before = text_of(rng, 4 * chunk, bg.lo, bg.hi);
        const Bytes after = text_of(rng, 2 * chunk + 16, bg.lo, bg.hi);
        for (const Bytes &c : cases()) {
            for (std::size_t distance = 0; distance <= 2 * chunk + 16; ++distance) {
                for (std::size_t len : {2 * chunk - 1, 2 * chunk, 3 * chunk + 1}) {
                    if (distance + c.size() > len) continue;
                    Bytes in = first_bytes(before, len - distance - c.size());
                    in.insert(in.end(), c.begin(), c.end());
                    const Bytes tail = first_bytes(after, distance);
                    in.insert(in.end(), tail.begin(), tail.end());
                    ASSERT_TRUE(same(in)) << "background " << bg.name << ", seed 2000";
                }
            }
        }
    }
}

// Every length from 0 to 200 of well-formed and broken texts: every cut,
// and the lengths where the vector loop starts to run.
TEST_F(NeonUtf8Validate, EveryLengthUpTo200) {
    std::mt19937 rng(2024);
    std::vector<Bytes> texts;
    for (const Background &bg : backgrounds()) texts.push_back(text_of(rng, 200, bg.lo, bg.hi));
    for (int k = 0; k < 8; ++k) {
        Bytes w = random_wellformed(rng, 200);
        w.resize(200, 0x41);
        texts.push_back(w);
        texts.push_back(random_bytes(rng, 200));
        Bytes broken = text_of(rng, 200, 0x80, 0x10FFFF);
        broken[rng() % 200] = static_cast<unsigned char>(rng());
        texts.push_back(broken);
    }
    for (std::size_t t = 0; t < texts.size(); ++t)
        for (std::size_t n = 0; n <= 200; ++n)
            ASSERT_TRUE(same(texts[t], n)) << "text " << t << " of seed 2024";
}

// Long texts cut at every length near their end, so that the last chunk
// begins at every offset of a character.
TEST_F(NeonUtf8Validate, EveryCutNearTheEnd) {
    std::mt19937 rng(77);
    for (const Background &bg : backgrounds()) {
        for (std::size_t len : {1000, 3000}) {
            const Bytes text = text_of(rng, len, bg.lo, bg.hi);
            for (std::size_t n = len - 2 * chunk; n <= len; ++n)
                ASSERT_TRUE(same(text, n)) << "background " << bg.name << ", seed 77";
        }
    }
}

// Every byte value at every position of well-formed texts of each
// background, and of mixed text.
TEST_F(NeonUtf8Validate, EverySingleByteChange) {
    std::mt19937 rng(5);
    std::vector<Bytes> texts;
    for (const Background &bg : backgrounds()) texts.push_back(text_of(rng, 150, bg.lo, bg.hi));
    texts.push_back(utf8_of(random_text_units(rng, 60, 5, 5)));
    for (const Bytes &text : texts) {
        ASSERT_TRUE(same(text));
        for (std::size_t at = 0; at < text.size(); ++at) {
            for (unsigned v = 0; v < 256; ++v) {
                Bytes in = text;
                in[at] = static_cast<unsigned char>(v);
                ASSERT_TRUE(same(in)) << "seed 5";
            }
        }
    }
}

// Long texts with five- and six-byte sequences at spacings from a chunk
// to several, which the scalar kernel takes stretch by stretch, and a
// defect or a well-formed sequence at many places after them: the vector
// test resumes after each stretch and must still find the defect.
TEST_F(NeonUtf8Validate, DefectsAfterStretchesOfTheScalarKernel) {
    std::mt19937 rng(31);
    const std::vector<Bytes> long_forms = {{0xF8, 0x88, 0x80, 0x80, 0x80},
                                           {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}};
    const std::vector<Bytes> last = {{0xC0, 0x80}, {0xE0, 0x9F, 0xBF}, {0x80},
                                     {0xE4, 0xB8},  {0xFE},             {0xC3, 0xA9}};
    for (const Background &bg : {backgrounds()[1], backgrounds()[2], backgrounds()[3]}) {
        for (std::size_t spacing : {chunk - 7, 2 * chunk + 3, 5 * chunk}) {
            Bytes text;
            while (text.size() < 1500) {
                const Bytes run = text_of(rng, spacing, bg.lo, bg.hi);
                text.insert(text.end(), run.begin(), run.end());
                const Bytes &f = long_forms[rng() % long_forms.size()];
                text.insert(text.end(), f.begin(), f.end());
            }
            ASSERT_TRUE(same(text));
            for (const Bytes &c : last) {
                for (std::size_t at = 0; at < 1500; at += 1 + rng() % 23) {
                    Bytes in = first_bytes(text, at);
                    in.insert(in.end(), c.begin(), c.end());
                    const Bytes tail = text_of(rng, rng() % 200, bg.lo, bg.hi);
                    in.insert(in.end(), tail.begin(), tail.end());
                    ASSERT_TRUE(same(in)) << "background " << bg.name << ", seed 31";
                }
            }
        }
    }
}

// Random texts of random length: well-formed text of one background or of
// all lengths with a few bytes changed, inserted or deleted, and random
// bytes.
TEST_F(NeonUtf8Validate, RandomTexts) {
    constexpr unsigned seed = 20261224;
    std::mt19937 rng(seed);
    for (int round = 0; round < 3000; ++round) {
        const std::size_t len = rng() % 1200;
        Bytes in;
        switch (rng() % 4) {
        case 0:
            in = random_bytes(rng, len);
            break;
        case 1:
            in = random_wellformed(rng, len / 2);
            break;
        default: {
            const Background &bg = backgrounds()[rng() % backgrounds().size()];
            in = text_of(rng, len, bg.lo, bg.hi);
        }
        }
        const unsigned edits = rng() % 4;
        for (unsigned e = 0; e < edits && !in.empty(); ++e) {
            const std::size_t at = rng() % in.size();
            switch (rng() % 3) {
            case 0:
                in[at] = static_cast<unsigned char>(rng());
                break;
            case 1:
                in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), static_cast<unsigned char>(rng()));
                break;
            default:
                in.erase(in.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
        if (in.size() > page_.capacity()) in.resize(page_.capacity());
        ASSERT_TRUE(same(in)) << "round " << round << " of seed " << seed;
    }
}

}  // namespace
}  // namespace strutil_test

#endif  // STRUTIL_NEON_KERNELS
