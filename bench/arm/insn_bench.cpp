// Instructions per unit of work on the ARM targets: every library function
// with a fast path, and the plain code it is measured against, on the same
// inputs as the host benchmarks (smaller, since counting is exact), and the
// cost of short calls. Run under qemu-arm (ARMv7-A, with and without NEON)
// or qemu-aarch64 with the insn_count plugin (scripts/bench-arm.sh); each
// case is one marked region, and this program prints what each region is:
//
//   case <region> <function> <implementation> <units> <unit>
//
// The library is called through its shared object, as callers call it; the
// peers are compiled here, out of line, one call per item like the library.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "arm/insn_region.h"
#include "common/iconv_peer.h"
#include "common/inputs.h"
#include "common/peers.h"
#include "reference/nvp_one_pass.h"
#include "strutil.h"
#include "unicode/reference.h"

namespace {

using namespace strutil_bench;

// An upper limit rather than an exact size: make_text stops before a character that would cross
// it, so a text of one- to three-byte characters can end up to two bytes short. The cases
// therefore report the size they got.
constexpr std::size_t text_bytes = 64 * 1024;
constexpr std::size_t number_count = 20000;
constexpr std::size_t codec_bytes = 64 * 1024;
constexpr int list_pairs = 3000;  // about 64 KiB of `paramN=valueM;`

// Ties each printed case line to the count the plugin logs under the same number. It grows by one
// per measure call, so the numbers follow the order of the calls in main, beginning with the
// marker case at 1.
unsigned long next_region = 1;

// Called from inside measured bodies too. It exits before measure reaches its printf, so a case
// with a failed check never gets a case line.
[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "insn_bench: %s\n", what);
    std::exit(1);
}

// Runs body once to bind its calls (lazy PLT resolution would be counted
// otherwise), then once inside a marked region.
void measure(const char *function, const char *impl, std::size_t units, const char *unit,
             const std::function<void()> &body) {
    // Because the body runs twice, it must give the same result when repeated: it may overwrite
    // its buffers but must not use up its input. A check that fails here stops the program before
    // the region opens.
    body();
    // The number is taken before the begin marker and the line is printed after the end marker,
    // which keeps the counter update and the printf out of the count.
    const unsigned long region = next_region++;
    insn_region_begin(region);
    body();
    insn_region_end(region);
    std::printf("case %lu %s %s %zu %s\n", region, function, impl, units, unit);
}

// ---- peers, out of line ---------------------------------------------------

[[gnu::noinline]] std::size_t plain_encode(const std::uint16_t *s, std::size_t n, unsigned char *d,
                                           std::size_t cap, std::size_t *consumed) {
    return strutil_test::reference::ucs2_to_utf8(s, n, d, cap, consumed);
}
[[gnu::noinline]] std::size_t plain_decode(const unsigned char *s, std::size_t n, std::uint16_t *d,
                                           std::size_t cap, std::size_t *consumed) {
    return strutil_test::reference::utf8_to_ucs2(s, n, d, cap, consumed);
}
[[gnu::noinline]] int plain_validate(const unsigned char *s, std::size_t n) {
    return strutil_test::reference::utf8_validate(s, n);
}
// The returned pointer must be the end of the text, because format_case subtracts the buffer's
// start from it to get the length. The same holds for the other formatting peers.
[[gnu::noinline]] char *peer_to_chars(char *b, unsigned int n, int base) {
    return to_chars_nul(b, n, base);
}
[[gnu::noinline]] char *peer_to_chars_signed(char *b, int n) { return to_chars_nul(b, n); }
[[gnu::noinline]] char *peer_divide_by_10(char *b, unsigned int n) {
    return divide_by_10_utoa(b, n);
}
[[gnu::noinline]] void peer_table_byte2hex(char *d, const unsigned char *s, std::size_t n) {
    table_byte2hex(d, s, n);
}
[[gnu::noinline]] void peer_table_hex2byte(unsigned char *d, const char *s, std::size_t n) {
    table_hex2byte(d, s, n);
}
[[gnu::noinline]] bool peer_valid_list(const char *l) {
    return strutil_ref::one_pass::nvp_valid_list(l);
}
[[gnu::noinline]] bool peer_find(const char *l, const char *name, char *d, std::size_t cap) {
    // The search runs only if the whole list validates, so the counted work is a validation
    // followed by a lookup, and a malformed list gives false without calling nvp_find.
    return strutil_ref::one_pass::nvp_valid_list(l) &&
           strutil_ref::one_pass::nvp_find(l, name, d, cap);
}


// ---- cases ----------------------------------------------------------------

void unicode_cases() {
    // One descriptor per direction serves all the kinds, since iconv_run resets the conversion
    // state before each buffer. The 16-bit units are handed over as raw memory, so the LE names
    // fit only a little-endian target.
    const iconv_t to_utf8 = open_iconv("UTF-8", "UCS-2LE");
    const iconv_t from_utf8 = open_iconv("UCS-2LE", "UTF-8");
    for (int k = 0; k < kind_count; ++k) {
        const Text t = make_text(static_cast<Kind>(k), text_bytes);
        const std::string kind = kind_names[k];
        // The UTF-8 size is the unit of work for both directions and for validation, so their
        // counts per byte can be compared even though the encoder reads 16-bit units.
        const std::size_t bytes = t.utf8.size();
        // The 16 spare elements here and in out16 keep capacity from being what ends a conversion;
        // the expected result always fits.
        std::vector<unsigned char> out8(bytes + 16);
        std::vector<std::uint16_t> out16(t.units.size() + 16);
        std::size_t consumed = 0;
        // Runs inside the region, but only once per whole text, so its few instructions are spread
        // over about 64 KiB.
        auto expect = [](bool ok) { if (!ok) fail("a result differs from the text"); };

        const std::string enc = "ucs2_to_utf8/" + kind, dec = "utf8_to_ucs2/" + kind,
                          val = "utf8_validate/" + kind;
        measure(enc.c_str(), "strutil", bytes, "byte", [&] {
            expect(zqclib_UCS2toUTF8(t.units.data(), t.units.size(), out8.data(), out8.size(),
                                     &consumed) == bytes);
        });
        measure(enc.c_str(), "plain", bytes, "byte", [&] {
            expect(plain_encode(t.units.data(), t.units.size(), out8.data(), out8.size(),
                                &consumed) == bytes);
        });
        // iconv counts bytes on both sides, so the input length is twice the number of units. An
        // error comes back as ~0, which cannot equal the expected size and so ends the program.
        measure(enc.c_str(), "iconv", bytes, "byte", [&] {
            expect(iconv_run(to_utf8, t.units.data(), 2 * t.units.size(), out8.data(),
                             out8.size()) == bytes);
        });
        measure(dec.c_str(), "strutil", bytes, "byte", [&] {
            expect(zqclib_UTF8toUCS2(t.utf8.data(), bytes, out16.data(), out16.size(),
                                     &consumed) == t.units.size());
        });
        measure(dec.c_str(), "plain", bytes, "byte", [&] {
            expect(plain_decode(t.utf8.data(), bytes, out16.data(), out16.size(), &consumed) ==
                   t.units.size());
        });
        // Here the output is UCS-2, so both the capacity and the expected result are doubled: 100
        // units must come back as 200 bytes.
        measure(dec.c_str(), "iconv", bytes, "byte", [&] {
            expect(iconv_run(from_utf8, t.utf8.data(), bytes, out16.data(), 2 * out16.size()) ==
                   2 * t.units.size());
        });
        measure(val.c_str(), "strutil", bytes, "byte",
                [&] { expect(utf8_validate(t.utf8.data(), bytes) == 1); });
        measure(val.c_str(), "plain", bytes, "byte",
                [&] { expect(plain_validate(t.utf8.data(), bytes) == 1); });
    }
    iconv_close(to_utf8);
    iconv_close(from_utf8);

    // The text can be up to three bytes shorter than asked for, as only whole characters are
    // added, so four.size() is what gets reported.
    const std::vector<unsigned char> four = make_four_byte_text(text_bytes);
    auto valid = [](bool ok) { if (!ok) fail("a four-byte text did not validate"); };
    measure("utf8_validate/four", "strutil", four.size(), "byte",
            [&] { valid(utf8_validate(four.data(), four.size()) == 1); });
    measure("utf8_validate/four", "plain", four.size(), "byte",
            [&] { valid(plain_validate(four.data(), four.size()) == 1); });
}

// Short calls, where a vector kernel's set-up could cost more than it
// saves: short_calls calls of n bytes (units for the encoder, bytes of
// input for the others) at as many places of the Latin text, each slice
// starting at a character; counted per call.
void short_cases() {
    // The last call starts at character 199 * 97 = 19303. Latin characters take at most two bytes
    // here, so the text has at least 32767 of them, and a slice of 64 bytes or units stays inside
    // it. Recheck this when changing the call count, the step of 97 or text_bytes.
    constexpr std::size_t short_calls = 200;
    const Text t = make_text(Kind::latin, text_bytes);
    std::vector<std::size_t> starts;  // byte offset of each character
    // Continuation bytes have the form 10xxxxxx and are skipped. For the pair C3 A9, C3 & C0 is C0
    // and its offset is kept, while A9 & C0 is 80 and is not.
    for (std::size_t i = 0; i < t.utf8.size(); ++i)
        if ((t.utf8[i] & 0xC0) != 0x80) starts.push_back(i);
    // The byte offsets go up to 63 and the lengths up to 64, so at most 127 of the 256 bytes are
    // read, and at most 254 of the 512 hex digits.
    const CodecData d = make_codec_data(256);
    for (std::size_t n : {8, 16, 24, 32, 48, 64}) {
        const std::string suffix = "/" + std::to_string(n);
        // A UCS-2 unit becomes at most three UTF-8 bytes, and n input bytes decode to at most n
        // units, so both outputs fit the longest result.
        std::vector<unsigned char> out8(3 * n + 16);
        std::vector<std::uint16_t> out16(n + 16);
        std::vector<char> hex(2 * n + 1);
        std::vector<unsigned char> bytes(n + 1);
        std::size_t consumed = 0;
        measure(("short_validate" + suffix).c_str(), "strutil", short_calls, "call", [&] {
            int sum = 0;
            for (std::size_t k = 0; k < short_calls; ++k)
                sum += utf8_validate(t.utf8.data() + starts[k * 97], n);
            // Makes the sum count as used without adding work of its own, so the compiler has to
            // keep the results. They are not compared with a fixed value, since a slice starts on
            // a character but may end inside one.
            asm volatile("" : : "r"(sum));
        });
        measure(("short_decode" + suffix).c_str(), "strutil", short_calls, "call", [&] {
            for (std::size_t k = 0; k < short_calls; ++k)
                zqclib_UTF8toUCS2(t.utf8.data() + starts[k * 97], n, out16.data(), out16.size(),
                                  &consumed);
        });
        // Every unit of this text is one character, so k * 97 picks the same character as starts[k
        // * 97] does for the other calls. The length is n units, which can give more than n bytes
        // of output.
        measure(("short_encode" + suffix).c_str(), "strutil", short_calls, "call", [&] {
            for (std::size_t k = 0; k < short_calls; ++k)
                zqclib_UCS2toUTF8(t.units.data() + k * 97, n, out8.data(), out8.size(),
                                  &consumed);
        });
        measure(("short_byte2hex" + suffix).c_str(), "strutil", short_calls, "call", [&] {
            for (std::size_t k = 0; k < short_calls; ++k)
                zq_byte2hex(hex.data(), hex.size(), d.bytes.data() + k % 64, n);
        });
        // The offset is doubled so that each call starts on the first digit of a pair.
        measure(("short_hex2byte" + suffix).c_str(), "strutil", short_calls, "call", [&] {
            for (std::size_t k = 0; k < short_calls; ++k)
                zq_hex2byte(bytes.data(), bytes.size(), d.text.data() + 2 * (k % 64), 2 * n);
        });
    }
}

// Calls of one length, from 1 to 256 UTF-8 bytes, on pools of distinct
// texts of each real-text kind (common/inputs.h); counted per call. The
// report sums these up per kind instead of printing every length.
void length_cases() {
    constexpr std::size_t pool_size = 16;
    // No pool text exceeds 256 bytes, hence 256 units, so three bytes per unit is ample. The
    // decoder's buffer below is exactly full for 256 bytes of pure ASCII.
    std::vector<unsigned char> out8(3 * 256);
    std::vector<std::uint16_t> out16(256);
    std::size_t consumed = 0;
    // Seven kinds, 256 lengths and six measurements each make 10752 regions, far more than the
    // other cases together.
    for (int k = first_real_kind; k < kind_count; ++k) {
        for (std::size_t n = 1; n <= 256; ++n) {
            // Built outside the regions. Each text is exactly n bytes long, filled up with 'x'
            // where a character does not fit: at n = 4, a text starting with two ideographs
            // becomes one ideograph and one 'x'.
            const std::vector<Text> pool =
                text_pool(pool_source(static_cast<Kind>(k)), n, pool_size);
            const std::string suffix = std::string("/") + kind_names[k] + "/" + std::to_string(n);
            const std::string val = "len_validate" + suffix, dec = "len_decode" + suffix,
                              enc = "len_encode" + suffix;
            // Returns the body to measure. The function is captured by value because the parameter
            // is gone once this lambda returns; the pool and n are captured by reference and
            // outlive the measure call.
            auto validate_all = [&](auto validate) {
                return [&, validate] {
                    int sum = 0;
                    for (const Text &t : pool) sum += validate(t.utf8.data(), n);
                    // Each valid text adds 1, so the sum must be 16. One comparison per region
                    // checks the whole pool and keeps the results in use.
                    if (sum != static_cast<int>(pool_size)) fail("a pool text did not validate");
                };
            };
            auto decode_all = [&](auto decode) {
                return [&, decode] {
                    for (const Text &t : pool)
                        decode(t.utf8.data(), n, out16.data(), out16.size(), &consumed);
                };
            };
            // The length in the label is the UTF-8 size. The encoder gets the matching units,
            // which are fewer for non-ASCII text: two ideographs under length 6 are two units.
            auto encode_all = [&](auto encode) {
                return [&, encode] {
                    for (const Text &t : pool)
                        encode(t.units.data(), t.units.size(), out8.data(), out8.size(), &consumed);
                };
            };
            measure(val.c_str(), "strutil", pool_size, "call", validate_all(utf8_validate));
            measure(val.c_str(), "plain", pool_size, "call", validate_all(plain_validate));
            measure(dec.c_str(), "strutil", pool_size, "call", decode_all(zqclib_UTF8toUCS2));
            measure(dec.c_str(), "plain", pool_size, "call", decode_all(plain_decode));
            measure(enc.c_str(), "strutil", pool_size, "call", encode_all(zqclib_UCS2toUTF8));
            measure(enc.c_str(), "plain", pool_size, "call", encode_all(plain_encode));
        }
    }
}

// Format writes the number at the given pointer and returns the end of the text. The loop and the
// length sum are counted with it, alike for every implementation.
template <typename N, typename Format>
void format_case(const char *function, const char *impl, const std::vector<N> &numbers,
                 Format format) {
    measure(function, impl, numbers.size(), "number", [&] {
        // Holds the longest texts, "-2147483648" with 11 characters and eight hex digits, together
        // with a terminator.
        char buf[16];
        std::size_t total = 0;
        for (N n : numbers) {
            total += static_cast<std::size_t>(format(buf, n) - buf);
            // Tells the compiler that the buffer may be read here, so it cannot drop the stores of
            // a formatter it has inlined or merge them across iterations.
            asm volatile("" : : "r"(buf) : "memory");
        }
        if (total == 0) fail("nothing formatted");
    });
}

void format_cases() {
    const std::vector<unsigned int> u = mixed_unsigned(number_count);
    const std::vector<int> s = mixed_signed(number_count);
    format_case("utoa", "strutil", u, [](char *b, unsigned int n) { return zq_utoa(b, 16, n); });
    format_case("utoa", "to_chars", u, [](char *b, unsigned int n) { return peer_to_chars(b, n, 10); });
    format_case("utoa", "divide_by_10", u, peer_divide_by_10);
    // snprintf returns the number of characters written, so adding it to b gives the end pointer
    // that format_case expects.
    format_case("utoa", "snprintf", u,
                [](char *b, unsigned int n) { return b + std::snprintf(b, 16, "%u", n); });
    format_case("itoa", "strutil", s, [](char *b, int n) { return zq_itoa(b, 16, n); });
    format_case("itoa", "to_chars", s, peer_to_chars_signed);
    format_case("itoa", "snprintf", s, [](char *b, int n) { return b + std::snprintf(b, 16, "%d", n); });
    // The hex cases reuse the numbers mixed by decimal length, so their hex lengths are not evenly
    // spread: every ten-digit number is at least 3B9ACA00 and has eight hex digits.
    format_case("utox", "strutil", u, [](char *b, unsigned int n) { return zq_utox(b, 16, n); });
    format_case("utox", "to_chars", u, [](char *b, unsigned int n) { return peer_to_chars(b, n, 16); });
    format_case("utox", "snprintf", u,
                [](char *b, unsigned int n) { return b + std::snprintf(b, 16, "%x", n); });
}

void hex_cases() {
    const CodecData d = make_codec_data(codec_bytes);
    std::vector<char> text(2 * codec_bytes + 1);
    std::vector<unsigned char> bytes(codec_bytes + 1);
    // Checked outside the regions, so that memcmp is not counted.
    auto same_bytes = [&] {
        // The buffer is cleared after each comparison, so the next implementation cannot pass on
        // bytes left by the one before.
        if (std::memcmp(bytes.data(), d.bytes.data(), codec_bytes) != 0) fail("hex2byte differs");
        bytes.assign(bytes.size(), 0);
    };
    measure("byte2hex", "strutil", codec_bytes, "byte",
            [&] { zq_byte2hex(text.data(), text.size(), d.bytes.data(), codec_bytes); });
    measure("byte2hex", "table", codec_bytes, "byte",
            [&] { peer_table_byte2hex(text.data(), d.bytes.data(), codec_bytes); });
    // Counted per decoded byte, although two digits are read for each, so that both directions
    // share one unit.
    measure("hex2byte", "strutil", codec_bytes, "byte",
            [&] { zq_hex2byte(bytes.data(), bytes.size(), d.text.data(), d.text.size()); });
    same_bytes();
    measure("hex2byte", "table", codec_bytes, "byte",
            [&] { peer_table_hex2byte(bytes.data(), d.text.data(), d.text.size()); });
    same_bytes();
}

void nvp_cases() {
    const std::string list = make_list(list_pairs);
    // The name in the last pair, param2999 with value20993, so a search from the front has to pass
    // all the other pairs.
    const std::string last = "param" + std::to_string(list_pairs - 1);
    char value[NVP_BUFSIZE];
    auto expect = [](bool ok) { if (!ok) fail("a list result differs"); };
    measure("nvp_valid_list", "strutil", list.size(), "byte",
            [&] { expect(nvp_valid_list(list.c_str())); });
    measure("nvp_valid_list", "one_pass", list.size(), "byte",
            [&] { expect(peer_valid_list(list.c_str())); });
    measure("nvp_find", "strutil", list.size(), "byte",
            [&] { expect(nvp_find(list.c_str(), last.c_str(), value, sizeof value)); });
    // This peer's count includes the validation that peer_find does before its search.
    measure("nvp_find", "one_pass", list.size(), "byte",
            [&] { expect(peer_find(list.c_str(), last.c_str(), value, sizeof value)); });
}

void number_cases() {
    const NumberTexts texts(number_count);
    // Turns a check of one text into a body that runs over all of them. The texts are captured by
    // reference, so they must outlive the measurement, and the summed results are kept alive by
    // the asm statement.
    auto pass = [&](auto check) {
        return [&texts, check] {
            long sum = 0;
            for (const char *s : texts.all()) sum += check(s);
            asm volatile("" : : "r"(sum));
        };
    };
    measure("islong", "strutil", number_count, "text",
            pass([](const char *s) { return static_cast<long>(zq_islong(s)); }));
    measure("islong", "strtol", number_count, "text", pass(bare_strtol));
    measure("isdouble", "strutil", number_count, "text",
            pass([](const char *s) { return static_cast<long>(zq_isdouble(s)); }));
    measure("isdouble", "strtod", number_count, "text", pass(bare_strtod));
}

}  // namespace

// The marker case has to stay first to keep region number 1. Its empty body still goes through
// std::function, so that call is part of the measured overhead. Reaching the final return means
// that no check failed.
int main() {
    // The cost of the markers themselves, subtracted from every region.
    measure("marker", "empty", 1, "region", [] {});
    unicode_cases();
    short_cases();
    length_cases();
    format_cases();
    hex_cases();
    nvp_cases();
    number_cases();
    return 0;
}
