// Parameter lists on any text: the one-pass scanner agrees with the plain
// reading that walks to every pair on count and validity; on a valid list
// every lookup of every name (and of one fuzzed name) agrees with the plain
// lookup for any capacity, every found value has at most 100 bytes, the
// typed accessors agree with the number checks on the found value, and the
// list, unchanged, still validates. Each list is an exact-size copy, so the
// sanitizers catch a read past its terminator.
#include <errno.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "reference/nvp_literal.h"
#include "strutil/number.h"
#include "strutil/nvp.h"

using strutil_fuzz::exact_copy;

namespace {

void check_typed(const char *list, const char *name, bool found, const char *value) {
    FUZZ_CHECK(nvp_isint(list, name) == (found && zq_isint(value) == 1));
    FUZZ_CHECK(nvp_isuint(list, name) == (found && zq_isuint(value) == 1));
    FUZZ_CHECK(nvp_islong(list, name) == (found && zq_islong(value) == 1));
    FUZZ_CHECK(nvp_isulong(list, name) == (found && zq_isulong(value) == 1));
    FUZZ_CHECK(nvp_isdouble(list, name) == (found && zq_isdouble(value) == 1));
    if (!found) return;
    // A conversion leaves errno as the number functions leave it.
    if (zq_isdouble(value)) {
        errno = 0;
        (void)nvp_todouble(list, name);
        const int got = errno;
        errno = 0;
        (void)zq_isdouble(value);
        (void)zq_todouble(value);
        FUZZ_CHECK(got == errno);
    }
    if (zq_isint(value)) FUZZ_CHECK(nvp_toint(list, name) == zq_toint(value));
    if (zq_isuint(value)) FUZZ_CHECK(nvp_touint(list, name) == zq_touint(value));
    if (zq_islong(value)) FUZZ_CHECK(nvp_tolong(list, name) == zq_tolong(value));
    if (zq_isulong(value)) FUZZ_CHECK(nvp_toulong(list, name) == zq_toulong(value));
    if (zq_isdouble(value)) {
        const double a = nvp_todouble(list, name);
        const double b = zq_todouble(value);
        FUZZ_CHECK(std::memcmp(&a, &b, sizeof a) == 0);
    }
}

void check_name(const char *list, const std::string &wanted, std::size_t destsize) {
    const auto name = exact_copy(wanted.c_str(), wanted.size() + 1);

    char value[NVP_BUFSIZE];
    const bool found = strutil_ref::nvp_find(list, name.get(), value, sizeof value);
    FUZZ_CHECK(!found || std::strlen(value) <= 100);
    FUZZ_CHECK(nvp_exists(list, name.get()) == found);

    // Any capacity: the same result and the same buffer, untouched bytes
    // included, as the plain lookup.
    std::unique_ptr<char[]> dest(new char[destsize + 1]);
    std::string want(destsize + 1, '\x7F');
    std::memset(dest.get(), 0x7F, destsize + 1);
    const bool lib_found = nvp_find(list, name.get(), dest.get(), destsize);
    FUZZ_CHECK(lib_found == strutil_ref::nvp_find(list, name.get(), want.data(), destsize));
    FUZZ_CHECK(std::memcmp(dest.get(), want.data(), destsize + 1) == 0);
    if (destsize > 0) {
        std::memset(dest.get(), 0x7F, destsize + 1);
        FUZZ_CHECK(nvp_tostring(list, name.get(), dest.get(), destsize) == lib_found);
        FUZZ_CHECK(std::memcmp(dest.get(), want.data(), destsize + 1) == 0);
    }

    if (found) {
        const auto v = exact_copy(value, std::strlen(value) + 1);
        FUZZ_CHECK(nvp_equals(list, name.get(), v.get()));
        const auto other = exact_copy(name.get(), wanted.size() + 1);
        FUZZ_CHECK(nvp_equals(list, name.get(), other.get()) ==
                   (std::strcmp(value, other.get()) == 0));
    }
    check_typed(list, name.get(), found, value);
}

}  // namespace

// Input: destsize, then the list, NUL, then one more name to look up.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    strutil_fuzz::Input in(data, size);
    const std::size_t destsize = in.size_upto(NVP_BUFSIZE + 2);
    const std::string text = in.until('\0');
    const std::string extra_name = in.until('\0');
    const auto list = exact_copy(text.c_str(), text.size() + 1);

    FUZZ_CHECK(nvp_paramcount(list.get()) == strutil_ref::nvp_paramcount(list.get()));
    const bool valid = nvp_valid_list(list.get());
    FUZZ_CHECK(valid == strutil_ref::nvp_valid_list(list.get()));
    if (!valid) return 0;  // every lookup requires a valid list

    // The first pairs and the last: every name would make a run quadratic
    // in the length of the list.
    const std::size_t count = nvp_paramcount(list.get());
    for (std::size_t i = 0; i < count; i = i < 8 ? i + 1 : std::max(i + 1, count - 1)) {
        char name[NVP_BUFSIZE];
        char value[NVP_BUFSIZE];
        FUZZ_CHECK(strutil_ref::nvp_get_param(list.get(), i, name, sizeof name, value,
                                              sizeof value));
        check_name(list.get(), name, destsize);
    }
    check_name(list.get(), extra_name, destsize);

    FUZZ_CHECK(std::memcmp(list.get(), text.c_str(), text.size() + 1) == 0);
    FUZZ_CHECK(nvp_valid_list(list.get()));
    const std::string spaced = text + " \t\n";
    FUZZ_CHECK(nvp_valid_list(spaced.c_str()));
    return 0;
}
