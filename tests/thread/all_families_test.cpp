// Sixteen threads call every family at once, on shared read-only lists,
// tables and texts and on output buffers of their own, half of them under a
// per-thread locale with a decimal comma (uselocale), and every result must
// be the one a single thread got before them. Under ThreadSanitizer
// (scripts/tsan.sh) the same run must raise no report.
#include <errno.h>
#include <locale.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "strutil.h"

namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 40;

// One value has a decimal comma and one a decimal point, so the two locales can disagree on which
// of them is a number.
const char kList[] =
    "mode=auto;retries=3;ratio=1,5;scale=2.25;big=4294967295;neg=-2147483648;"
    "hex=0x1p4;name=thread-test;x;y=1;";
const char *const kNames[] = {"mode", "retries", "ratio", "scale", "big",
                              "neg",  "hex",     "name",  "x;y",   "missing"};
// These sit at the limits: 2147483648 is one above the largest 32-bit int, 4294967295 the largest
// 32-bit unsigned, 1e-310 is subnormal and 1e999 overflows a double.
const char *const kNumbers[] = {"0",   "-42",        "  +7",     "2147483648", "4294967295",
                                "1,5", "1.5",        "-INF",     "1e-310",     "1e999",
                                "0x1p4", "nan(abc)", "12 ",      "-",          ""};
// The null pointer ends the table, since the lookups are given no count. The bytes 0xC4 here and
// 0xE4 in kTokens differ by 0x20, as ASCII case pairs do, but lie outside ASCII.
const char *const kKeywords[] = {"get", "set", "reset", "Set", "\xC4nderung", nullptr};
const char *const kTokens[] = {"set name", "SET", "reset", "\xE4nderung", "ge"};
const char kEditText[] = " \t tmp_File with words \n ";

// Holds a surrogate pair (D83D DE00), both sides of the step from two to three bytes (07FF, 0800),
// and a zero unit.
const std::uint16_t kUnits[] = {0x0041, 0x00E9, 0x20AC, 0xD83D, 0xDE00, 0x07FF, 0x0800,
                                0xFFFF, 0x0000, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065};
// Mixes valid sequences with an encoded surrogate (ED A0 80), a lead byte before a space, a
// four-byte form, a stray 80, and a three-byte sequence cut short at the end.
const unsigned char kUtf8[] = {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xED, 0xA0, 0x80,
                               0xC2, 0x20, 0xF0, 0x9F, 0x98, 0x80, 0x80, 0x61, 0x62,
                               0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0xE2, 0x82};

void add(std::string &out, const char *label, long long v) {
    out += label;
    out += '=';
    out += std::to_string(v);
    out += ';';
}

// %a prints the exact binary value, so a difference in the last bit shows. Its radix character
// follows the thread's locale, so results compare only within one locale.
void add_double(std::string &out, const char *label, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s=%a;", label, v);
    out += buf;
}

// Takes an explicit length, so zero bytes and whatever follows a terminator are compared too.
void add_text(std::string &out, const char *label, const void *p, std::size_t n) {
    out += label;
    out += '=';
    out.append(static_cast<const char *>(p), n);
    out += ';';
}

void parameter_lists(std::string &out) {
    add(out, "valid", nvp_valid_list(kList));
    add(out, "count", static_cast<long long>(nvp_paramcount(kList)));
    for (const char *name : kNames) {
        char buf[NVP_BUFSIZE];
        // The whole buffer is recorded below, so bytes that a call leaves unwritten need a known
        // value.
        std::memset(buf, 0, sizeof buf);
        add(out, "find", nvp_find(kList, name, buf, sizeof buf));
        add_text(out, "value", buf, sizeof buf);
        // Three bytes cannot hold "auto" and its terminator, so this also covers a value that does
        // not fit.
        add(out, "short", nvp_tostring(kList, name, buf, 3));
        add(out, "exists", nvp_exists(kList, name));
        // From here on a conversion runs only if its check accepts the name; a wrong answer from a
        // check therefore also shows as an entry missing from or added to the text.
        if (nvp_exists(kList, name)) add(out, "equals", nvp_equals(kList, name, "auto"));
        if (nvp_isint(kList, name)) add(out, "int", nvp_toint(kList, name));
        if (nvp_isuint(kList, name)) add(out, "uint", nvp_touint(kList, name));
        if (nvp_islong(kList, name)) add(out, "long", nvp_tolong(kList, name));
        if (nvp_isulong(kList, name)) add(out, "ulong", static_cast<long long>(nvp_toulong(kList, name)));
        if (nvp_isdouble(kList, name)) add_double(out, "double", nvp_todouble(kList, name));
    }
}

void numbers(std::string &out) {
    for (const char *s : kNumbers) {
        // EDOM is a marker: the value recorded after the call shows whether the call left errno
        // alone or what it set. It is put back before each recorded call, because the one before
        // may have changed it.
        errno = EDOM;
        add(out, "islong", zq_islong(s));
        add(out, "errno", errno);
        errno = EDOM;
        add(out, "isulong", zq_isulong(s));
        add(out, "errno", errno);
        add(out, "isint", zq_isint(s));
        add(out, "isuint", zq_isuint(s));
        errno = EDOM;
        add(out, "isdouble", zq_isdouble(s));
        add(out, "errno", errno);
        if (zq_isint(s)) add(out, "toint", zq_toint(s));
        if (zq_islong(s)) add(out, "tolong", zq_tolong(s));
        if (zq_isuint(s)) add(out, "touint", zq_touint(s));
        if (zq_isulong(s)) add(out, "toulong", static_cast<long long>(zq_toulong(s)));
        if (zq_isdouble(s)) add_double(out, "todouble", zq_todouble(s));
    }
}

void formatting_and_hex(std::string &out) {
    const unsigned nums[] = {0u, 9u, 10u, 2147483647u, 2147483648u, 4294967295u, 0xABCu};
    for (const unsigned n : nums) {
        char buf[12];
        // The returned pointer marks the end of the text; buf is uninitialised, so only the bytes
        // before that point are recorded.
        add_text(out, "utoa", buf, static_cast<std::size_t>(zq_utoa(buf, sizeof buf, n) - buf));
        // As an int, 2147483648 becomes -2147483648, the longest text here with 11 characters, and
        // 4294967295 becomes -1.
        add_text(out, "itoa", buf,
                 static_cast<std::size_t>(zq_itoa(buf, sizeof buf, static_cast<int>(n)) - buf));
        add_text(out, "utox", buf, static_cast<std::size_t>(zq_utox(buf, sizeof buf, n) - buf));
    }
    char hex[2 * sizeof kUtf8 + 1];
    zq_byte2hex(hex, sizeof hex, kUtf8, sizeof kUtf8);
    add_text(out, "byte2hex", hex, sizeof hex);
    unsigned char bytes[sizeof kUtf8 + 1];
    zq_hex2byte(bytes, sizeof bytes, hex, 2 * sizeof kUtf8);
    add_text(out, "hex2byte", bytes, sizeof bytes);
    add(out, "strtouint", zq_strtouint("4294967295", 10));
    add(out, "strtouint", zq_strtouint("12a3", 10));
    add(out, "hexToDecimal", zqclib_hexToDecimal("7FFFFFFF", 8));
    // Length 2 ends the input before the G, which is no hex digit.
    add(out, "hexToDecimal", zqclib_hexToDecimal("12G4", 2));
}

void editing_and_keywords(std::string &out) {
    using Edit = void (*)(char *);
    // Each function edits in place, so each gets a fresh copy. Recording the full buffer also
    // compares what is left behind the new terminator.
    for (const Edit edit : {Edit{zq_rstrip}, Edit{zq_lstrip}, Edit{zq_strip}}) {
        char buf[sizeof kEditText];
        std::memcpy(buf, kEditText, sizeof buf);
        edit(buf);
        add_text(out, "edit", buf, sizeof buf);
    }
    char buf[sizeof kEditText];
    // The text fills buf to its last byte, so no uninitialised byte gets into the records below.
    zq_strcpy(buf, sizeof buf, kEditText);
    zq_strip(buf);
    // These three calls work on what the one before left. Reading sizeof buf bytes from the
    // returned pointer stays inside buf only if that pointer is buf itself.
    add_text(out, "nocase", zq_remove_prefix_nocase(buf, "TMP_"), sizeof buf);
    add_text(out, "prefix", zq_remove_prefix(buf, "File"), sizeof buf);
    add_text(out, "strleft", zq_strleft(buf, 2), sizeof buf);
    add(out, "starts", zq_starts_with(kEditText, " \t"));
    for (const char *token : kTokens) {
        // Every prefix length is looked up: "set name" with n = 3 offers just "set".
        for (std::size_t n = 1; n <= std::strlen(token); ++n) {
            add(out, "lookup", zq_lookup(kKeywords, token, n));
            add(out, "caselookup", zq_caselookup(kKeywords, token, n));
        }
    }
}

void unicode(std::string &out) {
    // A unit takes at most three bytes, so 14 units need at most 42; rooms 0, 5, up to 40 stop the
    // output at different places.
    for (std::size_t room = 0; room <= 3 * std::size(kUnits); room += 5) {
        unsigned char dest[3 * std::size(kUnits)];
        std::size_t consumed = 0;
        const std::size_t n = zqclib_UCS2toUTF8(kUnits, std::size(kUnits), dest, room, &consumed);
        add_text(out, "encode", dest, n);
        add(out, "consumed", static_cast<long long>(consumed));
    }
    for (std::size_t room = 0; room <= sizeof kUtf8; room += 3) {
        std::uint16_t dest[sizeof kUtf8];
        std::size_t consumed = 0;
        const std::size_t n = zqclib_UTF8toUCS2(kUtf8, sizeof kUtf8, dest, room, &consumed);
        // The result counts 16-bit units, hence two bytes for each.
        add_text(out, "decode", dest, 2 * n);
        add(out, "consumed", static_cast<long long>(consumed));
    }
    // Lengths from 0 to 26 also end the input inside sequences: length 2 stops after the lead byte
    // C3.
    for (std::size_t len = 0; len <= sizeof kUtf8; ++len)
        add(out, "validate", utf8_validate(kUtf8, len));
}

// Joins all results in a fixed order, so that one string comparison covers every call.
std::string every_family() {
    std::string out;
    parameter_lists(out);
    numbers(out);
    formatting_and_hex(out);
    editing_and_keywords(out);
    unicode(out);
    return out;
}

// Changes the locale of the calling thread only and puts the previous one back, so the main thread
// can compute both expected texts in turn.
std::string every_family_in(locale_t loc) {
    const locale_t before = uselocale(loc);
    std::string out = every_family();
    uselocale(before);
    return out;
}

TEST(Threads, EveryFamilyGivesTheSingleThreadedResults) {
    const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    ASSERT_NE(c_locale, nullptr);
    locale_t comma = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    // newlocale returns null when the locale is not installed; the run then goes on with both
    // halves in the C locale.
    if (comma == nullptr) {
        std::printf("locale de_DE.UTF-8 missing: every thread runs in the C locale\n");
        comma = c_locale;
    }
    const locale_t locales[2] = {c_locale, comma};
    const std::string expected[2] = {every_family_in(c_locale), every_family_in(comma)};
    // If both texts were equal, a thread that picked up the other locale's behaviour would go
    // unnoticed.
    if (comma != c_locale) {
        ASSERT_NE(expected[0], expected[1]);
    }

    std::atomic<int> ready{0};
    // Each thread writes only its own element, so the counts need no lock; they are read after the
    // joins.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it; the rest is shared by
        // reference and must outlive the threads.
        threads.emplace_back([&, t] {
            const int which = t % 2;
            uselocale(locales[which]);
            // Start together, so that the calls overlap.
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round)
                if (every_family() != expected[which]) ++mismatches[t];
            // Lets go of the locale object before the thread ends, so that none is in use when it
            // is freed below.
            uselocale(LC_GLOBAL_LOCALE);
        });
    }
    for (std::thread &th : threads) th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[t], 0) << "thread " << t << " (locale "
                                    << (t % 2 ? "comma" : "C") << ")";
    // Without the second locale both names hold one handle, which must be freed once.
    if (comma != c_locale) freelocale(comma);
    freelocale(c_locale);
}

}  // namespace
