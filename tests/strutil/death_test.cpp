// Every contract check of the string-editing group: the copy that must fit
// and the keyword lookups' positive token length.
#include <string>

#include <gtest/gtest.h>

#include "strutil/edit.h"
#include "support/contract_death.h"

namespace {

using strutil_test::DeathCase;

// At namespace scope because the lambdas below capture nothing. No case passes a destsize above
// these 8 bytes, so the size given never overstates the buffer.
char dest[8];
// Holds only the ending null pointer: a lookup here has no keyword to compare, yet n == 0 must
// still stop it.
const char *const kEmpty[] = {nullptr};
const char *const kWords[] = {"get", "set", nullptr};
// 100 characters against the 8 bytes of dest, far past the boundary that the short texts probe.
const std::string kLong(100, 'x');

TEST(EditContracts, StopWithTheExactMessage) {
    // Each row gives a label, the call, the function name and the condition text. The first row
    // sits on the boundary: "hello" has length 5, and 5 < 5 is false because the terminator needs
    // a sixth byte.
    const DeathCase cases[] = {
        {"strcpy one byte short", [] { zq_strcpy(dest, 5, "hello"); },
         "zq_strcpy", "strlen(src) < destsize"},
        {"strcpy length equals size", [] { zq_strcpy(dest, 1, "a"); },
         "zq_strcpy", "strlen(src) < destsize"},
        {"strcpy size 0", [] { zq_strcpy(dest, 0, ""); },
         "zq_strcpy", "strlen(src) < destsize"},
        {"strcpy far too long", [] { zq_strcpy(dest, sizeof dest, kLong.c_str()); },
         "zq_strcpy", "strlen(src) < destsize"},

        {"lookup n 0", [] { zq_lookup(kWords, "get", 0); }, "zq_lookup", "n > 0"},
        {"lookup n 0, empty table", [] { zq_lookup(kEmpty, "get", 0); },
         "zq_lookup", "n > 0"},
        // The table is not looked at before the check.
        {"lookup n 0, no table", [] { zq_lookup(nullptr, nullptr, 0); },
         "zq_lookup", "n > 0"},
        {"caselookup n 0", [] { zq_caselookup(kWords, "GET", 0); },
         "zq_caselookup", "n > 0"},
        {"caselookup n 0, empty table", [] { zq_caselookup(kEmpty, "get", 0); },
         "zq_caselookup", "n > 0"},
        {"caselookup n 0, no table", [] { zq_caselookup(nullptr, nullptr, 0); },
         "zq_caselookup", "n > 0"},
    };
    strutil_test::expect_contract_deaths(cases);
}

}  // namespace
