// The x86-64 kernels of utf8_validate (SSE2, and AVX2 where the build has
// it) against the scalar kernel, on generated inputs from a fixed seed:
// every cut near the end, single-byte changes of valid texts, every lead
// byte with every second byte at every place of a chunk and across chunk
// borders, five- and six-byte forms and FE/FF everywhere, sequences cut off
// by the end, every length up to 200. Every input lies in an exact-size
// buffer before an inaccessible page. Built on x86-64 builds with the x86
// kernels; the AVX2 kernel's cases skip on a CPU that does not report AVX2
// (qemu-x86_64 -cpu Nehalem).
#include "internal/kernel_choice.h"

#if defined(STRUTIL_X86_KERNELS) && defined(__x86_64__)

#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/guarded_page.h"
#include "unicode/kernels.h"
#include "unicode/reference_inputs.h"
#include "unicode/trail_count.h"

namespace {

namespace unicode = strutil::unicode;
using strutil_test::Bytes;
using strutil_test::hex;

constexpr unsigned seed = 20261224;

struct Kernel {
    const char *name;
    unicode::validate_kernel *validate;
    bool runs_here;
};

void PrintTo(const Kernel &k, std::ostream *os) { *os << k.name; }

std::vector<Kernel> x86_kernels() {
    std::vector<Kernel> k = {{"sse2", unicode::sse2::utf8_validate, true}};
#if defined(STRUTIL_AVX2_KERNELS) && defined(STRUTIL_KERNELS_CHOSEN_X86)
    k.push_back({"avx2", unicode::avx2::utf8_validate, strutil::internal::cpu_reports_avx2()});
#endif
    return k;
}

// Whole characters of every length and kind, surrogate values, values above
// U+10FFFF and the smallest and largest value of each length among them.
const std::vector<Bytes> &characters() {
    static const std::vector<Bytes> c = {
        {0x41}, {0x00}, {0x7F},
        {0xC2, 0x80}, {0xC3, 0xA9}, {0xDF, 0xBF},
        {0xE0, 0xA0, 0x80}, {0xE4, 0xB8, 0xAD}, {0xED, 0xA0, 0x80}, {0xEF, 0xBF, 0xBF},
        {0xF0, 0x90, 0x80, 0x80}, {0xF0, 0x9F, 0x98, 0x80}, {0xF4, 0x90, 0x80, 0x80},
        {0xF7, 0xBF, 0xBF, 0xBF},
        {0xF8, 0x88, 0x80, 0x80, 0x80}, {0xFB, 0xBF, 0xBF, 0xBF, 0xBF},
        {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF},
    };
    return c;
}

// Texts of one kind of character each, and one of all kinds mixed.
struct Background {
    const char *name;
    std::vector<Bytes> pieces;
};

const std::vector<Background> &backgrounds() {
    static const std::vector<Background> b = {
        {"ascii", {{0x61}}},
        {"latin", {{0x61}, {0xC3, 0xA9}}},
        {"cjk", {{0xE4, 0xB8, 0xAD}}},
        {"four-byte", {{0xF0, 0x9F, 0x98, 0x80}, {0x20}}},
        {"mixed", characters()},
    };
    return b;
}

// Whole characters of the background, at least n bytes of them.
Bytes text_of(const Background &bg, std::size_t n, std::mt19937 &gen) {
    Bytes t;
    while (t.size() < n) {
        const Bytes &c = bg.pieces[gen() % bg.pieces.size()];
        t.insert(t.end(), c.begin(), c.end());
    }
    return t;
}

// Sequences led by F8 and above, right and wrong, and a four-byte sequence
// led by F8 (cut off, as a five-byte one).
const std::vector<Bytes> &long_forms() {
    static const std::vector<Bytes> f = {
        {0xF8, 0x88, 0x80, 0x80, 0x80},       {0xFB, 0xBF, 0xBF, 0xBF, 0xBF},
        {0xF8, 0x87, 0xBF, 0xBF, 0xBF},       {0xF8, 0x88, 0x80, 0x80},
        {0xF8, 0x88, 0x80, 0x80, 0x80, 0x80}, {0xF9, 0x80, 0x80, 0x80, 0x41},
        {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF},
        {0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF}, {0xFC, 0x84, 0x80, 0x80, 0x80},
        {0xFE, 0x80, 0x80, 0x80, 0x80, 0x80}, {0xFF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF},
        {0xFE},                               {0xFF},
        {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF},
    };
    return f;
}

Bytes concat(const Bytes &a, const Bytes &b, const Bytes &c = {}) {
    Bytes r = a;
    r.insert(r.end(), b.begin(), b.end());
    r.insert(r.end(), c.begin(), c.end());
    return r;
}

class X86Utf8Validate : public testing::TestWithParam<Kernel> {
protected:
    void SetUp() override {
        if (!GetParam().runs_here) GTEST_SKIP() << GetParam().name << " does not run on this CPU";
    }

    // The kernel and the scalar kernel on the bytes of in, placed so that
    // they end at an inaccessible page.
    testing::AssertionResult agrees(const Bytes &in, std::size_t len) {
        const unsigned char *p = page_.place_array(in.data(), len);
        const int want = unicode::scalar::utf8_validate(p, len);
        const int got = GetParam().validate(p, len);
        if (got == want) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << GetParam().name << " gives " << got << ", the scalar kernel " << want
               << " (seed " << seed << ", len " << len << "): "
               << hex(Bytes(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(len)));
    }
    testing::AssertionResult agrees(const Bytes &in) { return agrees(in, in.size()); }

    strutil_test::GuardedPage page_;
};

// Texts of every length up to 200 from every background, cut at each of
// their last eight bytes (through sequences as often as between them).
TEST_P(X86Utf8Validate, EveryLengthAndEveryCutNearTheEnd) {
    std::mt19937 gen(seed);
    for (const Background &bg : backgrounds()) {
        for (std::size_t n = 0; n <= 200; ++n) {
            for (int round = 0; round < 4; ++round) {
                const Bytes t = text_of(bg, n, gen);
                for (std::size_t cut = n > 8 ? n - 8 : 0; cut <= t.size(); ++cut)
                    ASSERT_TRUE(agrees(t, cut)) << bg.name;
            }
        }
    }
}

// Each byte of valid texts replaced by the bytes that matter to some rule
// and by random ones.
TEST_P(X86Utf8Validate, SingleByteChanges) {
    static const unsigned char telling[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                            0xC0, 0xC1, 0xC2, 0xE0, 0xED, 0xF0, 0xF4, 0xF5,
                                            0xF7, 0xF8, 0xFB, 0xFC, 0xFE, 0xFF};
    std::mt19937 gen(seed + 1);
    for (const Background &bg : backgrounds()) {
        for (int round = 0; round < 12; ++round) {
            const Bytes t = text_of(bg, 40 + gen() % 160, gen);
            for (std::size_t at = 0; at < t.size(); ++at) {
                Bytes changed = t;
                for (unsigned char b : telling) {
                    changed[at] = b;
                    ASSERT_TRUE(agrees(changed)) << bg.name << ", byte " << at;
                }
                changed[at] = static_cast<unsigned char>(gen());
                ASSERT_TRUE(agrees(changed)) << bg.name << ", byte " << at;
            }
        }
    }
}

// Every lead byte C0 to FF, followed by every second byte and then by the
// continuation bytes its length calls for, at every place of the first
// 64-byte chunk and across its border with the second, in ASCII text and in
// three-byte text (two full chunks and a part of one in all).
TEST_P(X86Utf8Validate, EveryLeadAndSecondByteAtEveryPlace) {
    std::mt19937 gen(seed + 2);
    const std::size_t size = 2 * 64 + 8;
    const Bytes ascii(size, 0x61);
    const Bytes cjk = text_of(backgrounds()[2], size, gen);
    for (const Bytes *bg : {&ascii, &cjk}) {
        for (unsigned lead = 0xC0; lead <= 0xFF; ++lead) {
            const std::size_t trail = unicode::utf8_trail_count[lead];
            for (std::size_t at = 0; at < 72; ++at) {
                Bytes t = *bg;
                t[at] = static_cast<unsigned char>(lead);
                for (std::size_t k = 2; k <= trail; ++k) t[at + k] = 0xBF;
                for (unsigned second = 0; second < 256; ++second) {
                    t[at + 1] = static_cast<unsigned char>(second);
                    ASSERT_TRUE(agrees(t)) << "lead " << lead << " at " << at;
                }
            }
        }
    }
}

// Five- and six-byte forms, FE and FF, right and wrong, at every place of
// every background, alone and with a second one a little or a chunk later.
TEST_P(X86Utf8Validate, LongFormsAndFeFfEverywhere) {
    std::mt19937 gen(seed + 3);
    const std::vector<Bytes> &forms = long_forms();
    for (const Background &bg : backgrounds()) {
        for (std::size_t at = 0; at <= 200; ++at) {
            for (const Bytes &f : forms) {
                const Bytes before = text_of(bg, at, gen);
                const Bytes t = concat(before, f, text_of(bg, gen() % 90, gen));
                ASSERT_TRUE(agrees(t)) << bg.name << ", at " << at;
                ASSERT_TRUE(agrees(concat(before, f))) << bg.name << ", at " << at;
            }
            for (std::size_t gap : {0, 3, 30, 58, 64, 70, 127}) {
                const Bytes &f1 = forms[gen() % forms.size()];
                const Bytes &f2 = forms[gen() % 2 == 0 ? 0 : gen() % forms.size()];
                const Bytes t = concat(concat(text_of(bg, at, gen), f1, text_of(bg, gap, gen)),
                                       f2, text_of(bg, gen() % 90, gen));
                ASSERT_TRUE(agrees(t)) << bg.name << ", at " << at << ", gap " << gap;
            }
        }
    }
}

// Every character, complete and cut short, ending texts of every length up
// to 200 from every background.
TEST_P(X86Utf8Validate, SequencesCutOffByTheEnd) {
    std::mt19937 gen(seed + 4);
    std::vector<Bytes> endings = characters();
    endings.insert(endings.end(), long_forms().begin(), long_forms().end());
    for (const Background &bg : backgrounds()) {
        for (std::size_t n = 0; n <= 200; ++n) {
            const Bytes before = text_of(bg, n, gen);
            for (const Bytes &e : endings) {
                for (std::size_t keep = 1; keep <= e.size(); ++keep) {
                    const Bytes t = concat(before, Bytes(e.begin(), e.begin() + static_cast<std::ptrdiff_t>(keep)));
                    ASSERT_TRUE(agrees(t)) << bg.name;
                }
            }
        }
    }
}

// Random bytes, and random bytes from the top half only, of every length up
// to 200: nearly all wrong, in every way.
TEST_P(X86Utf8Validate, RandomBytes) {
    std::mt19937 gen(seed + 5);
    for (std::size_t n = 0; n <= 200; ++n) {
        for (int round = 0; round < 40; ++round) {
            Bytes t(n);
            const unsigned floor = round % 2 == 0 ? 0x00 : 0x80;
            for (unsigned char &b : t) b = static_cast<unsigned char>(floor + gen() % (256 - floor));
            ASSERT_TRUE(agrees(t));
        }
    }
}

std::string kernel_name(const testing::TestParamInfo<Kernel> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Kernels, X86Utf8Validate, testing::ValuesIn(x86_kernels()), kernel_name);

}  // namespace

#endif
