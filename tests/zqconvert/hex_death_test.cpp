// Every contract check of the digit readers and byte codecs, in the order
// each function makes them: each case passes the checks before the one it
// breaks. Destinations end at an inaccessible page, and sources are no
// readable bytes, so anything written or read before a check stops the call
// would crash with another message.
#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

#include "strutil/format.h"
#include "support/contract_death.h"
#include "support/guarded_page.h"

namespace {

using strutil_test::DeathCase;

strutil_test::GuardedPage page;

// `size` writable bytes ending at the guard page.
unsigned char *bytes(std::size_t size) {
    static const unsigned char fill[16] = {};
    return page.place_array(fill, size);
}

char *chars(std::size_t size) { return reinterpret_cast<char *>(bytes(size)); }

// Reading any byte here faults.
const char *const no_chars = chars(0);
const unsigned char *const no_bytes = bytes(0);

TEST(HexContracts, StopWithTheExactMessage) {
    const DeathCase cases[] = {
        {"strtouint null", [] { zq_strtouint(nullptr, 3); }, "zq_strtouint", "str"},
        {"strtouint null n 0", [] { zq_strtouint(nullptr, 0); }, "zq_strtouint", "str"},
        {"hexToDecimal null", [] { zqclib_hexToDecimal(nullptr, 2); },
         "zqclib_hexToDecimal", "src"},
        {"hexToDecimal null n 9", [] { zqclib_hexToDecimal(nullptr, 9); },
         "zqclib_hexToDecimal", "src"},

        {"byte2hex n 0", [] { zq_byte2hex(chars(8), 8, no_bytes, 0); }, "zq_byte2hex", "n > 0"},
        {"byte2hex n 0 size 0", [] { zq_byte2hex(chars(0), 0, no_bytes, 0); },
         "zq_byte2hex", "n > 0"},
        {"byte2hex 3 in 6", [] { zq_byte2hex(chars(6), 6, no_bytes, 3); },
         "zq_byte2hex", "n * 2 + 1 <= destsize"},
        {"byte2hex 1 in 0", [] { zq_byte2hex(chars(0), 0, no_bytes, 1); },
         "zq_byte2hex", "n * 2 + 1 <= destsize"},
        {"byte2hex 1 in 2", [] { zq_byte2hex(chars(2), 2, no_bytes, 1); },
         "zq_byte2hex", "n * 2 + 1 <= destsize"},
        // n * 2 + 1 wraps to 1 or to a small number: still far too large.
        {"byte2hex n SIZE_MAX / 2 + 1",
         [] { zq_byte2hex(chars(0), SIZE_MAX, no_bytes, SIZE_MAX / 2 + 1); },
         "zq_byte2hex", "n * 2 + 1 <= destsize"},
        {"byte2hex n SIZE_MAX", [] { zq_byte2hex(chars(0), SIZE_MAX, no_bytes, SIZE_MAX); },
         "zq_byte2hex", "n * 2 + 1 <= destsize"},
        {"byte2hex n SIZE_MAX / 2 + 3",
         [] { zq_byte2hex(chars(5), 5, no_bytes, SIZE_MAX / 2 + 3); },
         "zq_byte2hex", "n * 2 + 1 <= destsize"},

        {"hex2byte null dest", [] { zq_hex2byte(nullptr, 0, nullptr, 1); },
         "zq_hex2byte", "dest != ((void *)0)"},
        {"hex2byte null src", [] { zq_hex2byte(bytes(0), 0, nullptr, 1); },
         "zq_hex2byte", "src != ((void *)0)"},
        {"hex2byte 4 in 2", [] { zq_hex2byte(bytes(2), 2, no_chars, 4); },
         "zq_hex2byte", "destsize >= n / 2 + 1"},
        {"hex2byte 0 in 0", [] { zq_hex2byte(bytes(0), 0, no_chars, 0); },
         "zq_hex2byte", "destsize >= n / 2 + 1"},
        {"hex2byte odd and short", [] { zq_hex2byte(bytes(1), 1, no_chars, 3); },
         "zq_hex2byte", "destsize >= n / 2 + 1"},
        {"hex2byte odd", [] { zq_hex2byte(bytes(2), 2, no_chars, 3); },
         "zq_hex2byte", "(n % 2) == 0"},
        {"hex2byte n SIZE_MAX", [] { zq_hex2byte(bytes(0), SIZE_MAX, no_chars, SIZE_MAX); },
         "zq_hex2byte", "(n % 2) == 0"},
    };
    strutil_test::expect_contract_deaths(cases);
}

// One byte short at every count around a word or two.
TEST(HexContracts, OneByteShortFailsTheCapacityCheckAtEveryCount) {
    for (std::size_t n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        EXPECT_CONTRACT_DEATH(zq_byte2hex(chars(2 * n), 2 * n, no_bytes, n), "zq_byte2hex",
                              "n * 2 + 1 <= destsize");
        EXPECT_CONTRACT_DEATH(zq_hex2byte(bytes(n), n, no_chars, 2 * n), "zq_hex2byte",
                              "destsize >= n / 2 + 1");
    }
}

}  // namespace
