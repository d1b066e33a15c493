// A plain one-pass reading of parameter lists: the pairs are read in order,
// each from the byte after the previous pair's `;`-counted start, so the
// text is walked once instead of once per pair. The benchmarks measure the
// library's scanner against it; it gives the same answers as the literal
// reading, which the differential tests show for all three.
#ifndef STRUTIL_TEST_REFERENCE_NVP_ONE_PASS_H
#define STRUTIL_TEST_REFERENCE_NVP_ONE_PASS_H

#include <cstddef>
#include <cstring>

#include "reference/nvp_literal.h"

namespace strutil_ref::one_pass {

// Calls visit(start) for the start of every pair in order, stopping at the
// first false; returns false when it stopped early.
template <typename Visit>
bool for_each_pair(const char *list, Visit visit) {
    std::size_t remaining = nvp_paramcount(list);
    const char *start = list;
    while (remaining-- > 0) {
        if (!visit(start)) return false;
        start = std::strchr(start, ';') + 1;
    }
    return true;
}

inline bool nvp_valid_list(const char *list) {
    if (*list == '\0' || std::strchr(list, ';') == nullptr) return false;
    char name[kBufSize];
    char value[kBufSize];
    if (!for_each_pair(list, [&](const char *start) {
            return nvp_read_pair(start, name, kBufSize, value, kBufSize);
        }))
        return false;
    return nvp_ends_list(list);
}

// Lookup in a valid list, with the literal reading's results.
inline bool nvp_find(const char *list, const char *wanted, char *dest,
                     std::size_t destsize) {
    char name[kBufSize];
    char value[kBufSize];
    bool found = false;
    bool fits = false;
    for_each_pair(list, [&](const char *start) {
        if (!nvp_read_pair(start, name, kBufSize, value, kBufSize)) return false;
        if (std::strcmp(name, wanted) != 0) return true;
        found = true;
        const std::size_t len = std::strlen(value);
        if (destsize == 0) return false;
        fits = len < destsize;
        std::memcpy(dest, value, fits ? len + 1 : destsize);
        return false;
    });
    return found && fits;
}

}  // namespace strutil_ref::one_pass

#endif  // STRUTIL_TEST_REFERENCE_NVP_ONE_PASS_H
