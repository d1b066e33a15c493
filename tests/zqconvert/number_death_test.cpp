// Every contract check of the number checks and conversions: a null text for
// all ten, and for each conversion a text that its check turns away, near
// the edge of the range where a slip would let it through.

#include <gtest/gtest.h>

#include "strutil/number.h"
#include "support/contract_death.h"

namespace {

using strutil_test::DeathCase;

// Each conversion makes two checks in a fixed order: null first, then the matching zq_is... check.
// The null rows pin that order, because they expect the conversion's own name with the pointer
// condition, not a stop inside zq_isint or its siblings. The condition is matched as text, with
// the null constant spelled ((void *)0), so rewording a check in the library means changing its
// rows here.
TEST(NumberContracts, StopWithTheExactMessage) {
    // A const pointer is not a constant expression as a const int would be, so the lambdas that
    // pass it have to capture it.
    const char *const null_text = nullptr;
    // The integer limits are 32-bit even where long is wider: 2147483648 is one past the top for
    // zq_tolong as for zq_toint, and 9223372036854775807 fits a 64-bit long yet must still stop.
    // "-0" is refused for its sign, not its value, and "1e-400" because it underflows to zero.
    const DeathCase cases[] = {
        {"isint null", [&] { zq_isint(null_text); }, "zq_isint", "s != ((void *)0)"},
        {"isuint null", [&] { zq_isuint(null_text); }, "zq_isuint", "s != ((void *)0)"},
        {"islong null", [&] { zq_islong(null_text); }, "zq_islong", "s != ((void *)0)"},
        {"isulong null", [&] { zq_isulong(null_text); }, "zq_isulong", "s != ((void *)0)"},
        {"isdouble null", [&] { zq_isdouble(null_text); }, "zq_isdouble",
         "s != ((void *)0)"},

        {"toint null", [&] { zq_toint(null_text); }, "zq_toint", "s != ((void *)0)"},
        {"touint null", [&] { zq_touint(null_text); }, "zq_touint", "s != ((void *)0)"},
        {"tolong null", [&] { zq_tolong(null_text); }, "zq_tolong", "s != ((void *)0)"},
        {"toulong null", [&] { zq_toulong(null_text); }, "zq_toulong", "s != ((void *)0)"},
        {"todouble null", [&] { zq_todouble(null_text); }, "zq_todouble",
         "s != ((void *)0)"},

        {"toint abc", [] { zq_toint("abc"); }, "zq_toint", "zq_isint(s)"},
        {"toint empty", [] { zq_toint(""); }, "zq_toint", "zq_isint(s)"},
        {"toint above", [] { zq_toint("2147483648"); }, "zq_toint", "zq_isint(s)"},
        {"toint below", [] { zq_toint("-2147483649"); }, "zq_toint", "zq_isint(s)"},
        {"toint trailing", [] { zq_toint("42 "); }, "zq_toint", "zq_isint(s)"},

        {"touint minus", [] { zq_touint("-1"); }, "zq_touint", "zq_isuint(s)"},
        {"touint spaced minus", [] { zq_touint(" -1"); }, "zq_touint", "zq_isuint(s)"},
        {"touint above", [] { zq_touint("4294967296"); }, "zq_touint", "zq_isuint(s)"},

        {"tolong abc", [] { zq_tolong("abc"); }, "zq_tolong", "zq_islong(s)"},
        {"tolong above", [] { zq_tolong("2147483648"); }, "zq_tolong", "zq_islong(s)"},
        {"tolong 64-bit max", [] { zq_tolong("9223372036854775807"); }, "zq_tolong",
         "zq_islong(s)"},
        {"tolong fraction", [] { zq_tolong("1.0"); }, "zq_tolong", "zq_islong(s)"},

        {"toulong minus zero", [] { zq_toulong("-0"); }, "zq_toulong", "zq_isulong(s)"},
        {"toulong above", [] { zq_toulong("4294967296"); }, "zq_toulong",
         "zq_isulong(s)"},
        {"toulong hex", [] { zq_toulong("0x10"); }, "zq_toulong", "zq_isulong(s)"},

        {"todouble overflow", [] { zq_todouble("1e999"); }, "zq_todouble",
         "zq_isdouble(s)"},
        {"todouble underflow", [] { zq_todouble("1e-400"); }, "zq_todouble",
         "zq_isdouble(s)"},
        {"todouble dot", [] { zq_todouble("."); }, "zq_todouble", "zq_isdouble(s)"},
        {"todouble trailing", [] { zq_todouble("1.5 "); }, "zq_todouble",
         "zq_isdouble(s)"},
    };
    // The null rows hold references to null_text, so they have to run before this scope ends.
    strutil_test::expect_contract_deaths(cases);
}

}  // namespace
