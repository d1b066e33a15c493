// Typed parameter access, on every target: nvp_isint .. nvp_isdouble and
// nvp_toint .. nvp_todouble. Each makes its contract checks, validates the
// list and finds the name in one pass of the core (list_scan.h), and hands
// the value found to the number checks and conversions of the zq_ group.
#include <string.h>

#include "internal/contract.h"
#include "nvp/list_scan.h"
#include "strutil/number.h"
#include "strutil/nvp.h"
#include "zqconvert/number_reading.h"

// The ten typed accessors are one family: each member is a row of the table
// below, and the two templates do the work for every row. The number rules
// are all in the zq_ checks; nothing here looks at the value text itself.

namespace {

using strutil::nvp::ListScan;

// A number type's reading of a value text: `check` is its zq_isT, the
// verdict of the checks; `read` decides and converts in one call, with
// zq_isT's verdict and zq_toT's value and errno.
template <typename T>
struct NumberType {
    int (*check)(const char *) noexcept;
    bool (*read)(const char *, T *) noexcept;
    const char *is_text;  // the conversion's contract text
};

// The one place where each type's value text is checked and converted:
// the number group's reading, which gives zq_isT's verdict and errno and,
// when it accepts, zq_toT's value, so the text is read once.
template <typename T, typename V, int (*Read)(const char *, V &) noexcept>
bool read_value(const char *text, T *out) noexcept {
    V value;
    if (Read(text, value) == 0) return false;
    // The readings bound int and unsigned int values by their 32-bit ranges.
    *out = static_cast<T>(value);
    return true;
}

namespace zqconvert = strutil::zqconvert;

constexpr NumberType<int> kInt{zq_isint, read_value<int, long, zqconvert::read_long>,
                               "nvp_isint(paramlist, name)"};
constexpr NumberType<unsigned int> kUInt{
    zq_isuint, read_value<unsigned int, unsigned long, zqconvert::read_ulong>,
    "nvp_isuint(paramlist, name)"};
constexpr NumberType<long> kLong{zq_islong, read_value<long, long, zqconvert::read_long>,
                                 "nvp_islong(paramlist, name)"};
constexpr NumberType<unsigned long> kULong{
    zq_isulong, read_value<unsigned long, unsigned long, zqconvert::read_ulong>,
    "nvp_isulong(paramlist, name)"};
constexpr NumberType<double> kDouble{
    zq_isdouble, read_value<double, double, zqconvert::read_double_value>,
    "nvp_isdouble(paramlist, name)"};

// The value of the first pair named `name`, NUL-terminated in `value`, a
// buffer of NVP_BUFSIZE bytes, which every value of a valid list fits;
// false when the name does not occur. The contract checks common to the
// family are reported under `func`. Out of line: the ten members share it.
[[gnu::noinline]] bool find_value(const char *func, const char *paramlist, const char *name,
                char (&value)[NVP_BUFSIZE]) noexcept {
    STRUTIL_REQUIRE_IN(func, paramlist != nullptr, "paramlist != ((void *)0)");
    STRUTIL_REQUIRE_IN(func, name != nullptr, "name != ((void *)0)");
    const ListScan s = strutil::nvp::scan_list(paramlist, name, strlen(name));
    STRUTIL_REQUIRE_IN(func, s.valid, "nvp_valid_list(paramlist)");
    if (s.value == nullptr) return false;
    memcpy(value, s.value, s.value_len);
    value[s.value_len] = '\0';
    return true;
}

// nvp_isT, reported as `func`.
template <typename T>
bool is_number(const char *func, const NumberType<T> &type, const char *paramlist,
               const char *name) noexcept {
    char value[NVP_BUFSIZE];
    return find_value(func, paramlist, name, value) && type.check(value) != 0;
}

// nvp_toT, reported as `func`: the name must occur and its value pass
// zq_isT, as nvp_isT would say.
template <typename T>
T to_number(const char *func, const NumberType<T> &type, const char *paramlist,
            const char *name) noexcept {
    char value[NVP_BUFSIZE];
    T result{};
    const bool ok = find_value(func, paramlist, name, value) && type.read(value, &result);
    STRUTIL_REQUIRE_IN(func, ok, type.is_text);
    return result;
}

}  // namespace

extern "C" bool nvp_isint(const char *paramlist, const char *name) noexcept {
    return is_number(__func__, kInt, paramlist, name);
}
extern "C" bool nvp_isuint(const char *paramlist, const char *name) noexcept {
    return is_number(__func__, kUInt, paramlist, name);
}
extern "C" bool nvp_islong(const char *paramlist, const char *name) noexcept {
    return is_number(__func__, kLong, paramlist, name);
}
extern "C" bool nvp_isulong(const char *paramlist, const char *name) noexcept {
    return is_number(__func__, kULong, paramlist, name);
}
extern "C" bool nvp_isdouble(const char *paramlist, const char *name) noexcept {
    return is_number(__func__, kDouble, paramlist, name);
}

extern "C" int nvp_toint(const char *paramlist, const char *name) noexcept {
    return to_number(__func__, kInt, paramlist, name);
}
extern "C" unsigned int nvp_touint(const char *paramlist, const char *name) noexcept {
    return to_number(__func__, kUInt, paramlist, name);
}
extern "C" long nvp_tolong(const char *paramlist, const char *name) noexcept {
    return to_number(__func__, kLong, paramlist, name);
}
extern "C" unsigned long nvp_toulong(const char *paramlist, const char *name) noexcept {
    return to_number(__func__, kULong, paramlist, name);
}
extern "C" double nvp_todouble(const char *paramlist, const char *name) noexcept {
    return to_number(__func__, kDouble, paramlist, name);
}
