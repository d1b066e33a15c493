// The unchecked core of every parameter-list function, on every target:
// one pass over a list that validates it and, when asked, finds the first
// pair of a name. The exported functions make their contract checks and
// then call it once. Nothing outside src/nvp uses it.
#ifndef STRUTIL_NVP_LIST_SCAN_H
#define STRUTIL_NVP_LIST_SCAN_H

#include <stddef.h>

namespace strutil::nvp {

// The verdict on a list, and the value of the first pair with the name
// asked for, read in place: `value` points into the list and holds
// value_len bytes (1 to 100 in a valid list), followed there by `;`.
// value is null when no pair has the name, and whenever the list is not
// valid.
struct ListScan {
    bool valid;
    const char *value;
    size_t value_len;
};

// Validates `paramlist` and looks up `name`, of name_len bytes; neither is
// null. Reads the text up to its terminator and never beyond it.
ListScan scan_list(const char *paramlist, const char *name, size_t name_len) noexcept;

// True when `paramlist` (not null) is a valid parameter list: scan_list's
// verdict, without a lookup.
bool list_valid(const char *paramlist) noexcept;

}  // namespace strutil::nvp

#endif  // STRUTIL_NVP_LIST_SCAN_H
