// Every contract check of the parameter-list lookups, in the order in which
// each function makes them: each case passes the checks before the one it
// breaks, so a reordered check shows up as a different message.

#include <gtest/gtest.h>

#include "strutil/nvp.h"
#include "support/contract_death.h"

namespace {

using strutil_test::DeathCase;

// Lies at namespace scope so that the captureless lambdas below can name it. It stands for a
// usable destination, which lets a call get past the null check on dest or buf.
char buf[NVP_BUFSIZE];
// Well formed but without a pair named "c", so a lookup of "c" passes the list check and can fail
// only on the missing name.
const char *const kValid = "a=1;b=2;";
// Lacks the final `;`, so it is not null yet fails nvp_valid_list. Rows that break an earlier
// check pass it on purpose: if the list were validated first, the message would name
// nvp_valid_list(paramlist) instead.
const char *const kInvalid = "a=1";

TEST(NvpContracts, StopWithTheExactMessage) {
    // A row holds a label, the call, the function named in the message and the text of the failed
    // condition. A new check needs a row whose arguments satisfy the checks before it and break as
    // many later ones as possible. For example, "tostring size 0" passes a usable buf with an
    // invalid list, so bufsize > 0 must be tested before the list; the next row raises the size to
    // 1 and reaches the list check.
    const DeathCase cases[] = {
        {"paramcount null", [] { nvp_paramcount(nullptr); },
         "nvp_paramcount", "paramlist != ((void *)0)"},
        {"valid_list null", [] { nvp_valid_list(nullptr); },
         "nvp_valid_list", "paramlist != ((void *)0)"},

        {"find null list", [] { nvp_find(nullptr, nullptr, nullptr, 0); },
         "nvp_find", "paramlist != ((void *)0)"},
        {"find null name", [] { nvp_find(kInvalid, nullptr, nullptr, 0); },
         "nvp_find", "name != ((void *)0)"},
        {"find null dest", [] { nvp_find(kInvalid, "a", nullptr, 0); },
         "nvp_find", "dest != ((void *)0)"},
        {"find invalid", [] { nvp_find(kInvalid, "a", buf, sizeof buf); },
         "nvp_find", "nvp_valid_list(paramlist)"},

        {"exists null list", [] { nvp_exists(nullptr, nullptr); },
         "nvp_exists", "paramlist != ((void *)0)"},
        {"exists null name", [] { nvp_exists(kInvalid, nullptr); },
         "nvp_exists", "name != ((void *)0)"},
        {"exists invalid", [] { nvp_exists(kInvalid, "a"); },
         "nvp_exists", "nvp_valid_list(paramlist)"},

        {"equals null list", [] { nvp_equals(nullptr, nullptr, nullptr); },
         "nvp_equals", "paramlist != ((void *)0)"},
        {"equals null name", [] { nvp_equals(kInvalid, nullptr, nullptr); },
         "nvp_equals", "name != ((void *)0)"},
        {"equals null value", [] { nvp_equals(kInvalid, "c", nullptr); },
         "nvp_equals", "value != ((void *)0)"},
        {"equals invalid", [] { nvp_equals(kInvalid, "c", "1"); },
         "nvp_equals", "nvp_valid_list(paramlist)"},
        {"equals missing name", [] { nvp_equals(kValid, "c", "1"); },
         "nvp_equals", "nvp_exists(paramlist, name)"},

        {"tostring null list", [] { nvp_tostring(nullptr, nullptr, nullptr, 0); },
         "nvp_tostring", "paramlist != ((void *)0)"},
        {"tostring null name", [] { nvp_tostring(kInvalid, nullptr, nullptr, 0); },
         "nvp_tostring", "name != ((void *)0)"},
        {"tostring null buf", [] { nvp_tostring(kInvalid, "a", nullptr, 0); },
         "nvp_tostring", "buf != ((void *)0)"},
        {"tostring size 0", [] { nvp_tostring(kInvalid, "a", buf, 0); },
         "nvp_tostring", "bufsize > 0"},
        {"tostring invalid", [] { nvp_tostring(kInvalid, "a", buf, 1); },
         "nvp_tostring", "nvp_valid_list(paramlist)"},
    };
    strutil_test::expect_contract_deaths(cases);
}

}  // namespace
