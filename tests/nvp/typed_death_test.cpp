// Every contract check of the typed accessors, reported under each member's
// own name. Each case passes the checks before the one it breaks, so a
// reordered check shows up as a different message.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "strutil/nvp.h"
#include "support/contract_death.h"

namespace {

using Accessor = std::function<void(const char *, const char *)>;

struct Member {
    const char *func;
    Accessor call;
    const char *is_text;  // the conversion's fourth check, or null for a check
    const char *rejected;  // a valid list whose value "n" the type turns away
};

const Member kMembers[] = {
    {"nvp_isint", [](const char *l, const char *n) { nvp_isint(l, n); }, nullptr, nullptr},
    {"nvp_isuint", [](const char *l, const char *n) { nvp_isuint(l, n); }, nullptr, nullptr},
    {"nvp_islong", [](const char *l, const char *n) { nvp_islong(l, n); }, nullptr, nullptr},
    {"nvp_isulong", [](const char *l, const char *n) { nvp_isulong(l, n); }, nullptr, nullptr},
    {"nvp_isdouble", [](const char *l, const char *n) { nvp_isdouble(l, n); }, nullptr,
     nullptr},
    {"nvp_toint", [](const char *l, const char *n) { nvp_toint(l, n); },
     "nvp_isint(paramlist, name)", "n=2147483648;"},
    {"nvp_touint", [](const char *l, const char *n) { nvp_touint(l, n); },
     "nvp_isuint(paramlist, name)", "n=-1;"},
    {"nvp_tolong", [](const char *l, const char *n) { nvp_tolong(l, n); },
     "nvp_islong(paramlist, name)", "n=1.5;"},
    {"nvp_toulong", [](const char *l, const char *n) { nvp_toulong(l, n); },
     "nvp_isulong(paramlist, name)", "n=4294967296;"},
    {"nvp_todouble", [](const char *l, const char *n) { nvp_todouble(l, n); },
     "nvp_isdouble(paramlist, name)", "n=1e999;"},
};

TEST(TypedContracts, StopWithTheExactMessageUnderTheirOwnName) {
    for (const auto &m : kMembers) {
        SCOPED_TRACE(m.func);
        EXPECT_CONTRACT_DEATH(m.call(nullptr, nullptr), m.func, "paramlist != ((void *)0)");
        EXPECT_CONTRACT_DEATH(m.call("n=1", nullptr), m.func, "name != ((void *)0)");
        // An invalid list stops the checks too, and before a missing name
        // could stop a conversion.
        EXPECT_CONTRACT_DEATH(m.call("n=1", "m"), m.func, "nvp_valid_list(paramlist)");
        EXPECT_CONTRACT_DEATH(m.call("n=1;x", "n"), m.func, "nvp_valid_list(paramlist)");
        if (m.is_text == nullptr) continue;
        EXPECT_CONTRACT_DEATH(m.call("n=abc;", "n"), m.func, m.is_text);
        EXPECT_CONTRACT_DEATH(m.call(m.rejected, "n"), m.func, m.is_text);
        // A missing name is reported as the failed type check.
        EXPECT_CONTRACT_DEATH(m.call("n=1;", "m"), m.func, m.is_text);
        EXPECT_CONTRACT_DEATH(m.call("n=x;n=1;", "n"), m.func, m.is_text);
    }
}

}  // namespace
