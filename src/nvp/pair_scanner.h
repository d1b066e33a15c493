// The reader of one pair by its number, on every target: the plain
// definition of a pair, kept beside the one-pass core (list_scan.h) that
// the exported functions use. Nothing outside src/nvp uses it.
#ifndef STRUTIL_NVP_PAIR_SCANNER_H
#define STRUTIL_NVP_PAIR_SCANNER_H

#include <stddef.h>

namespace strutil::nvp {

// How reading one pair from its start ended.
enum class PairStatus {
    ok,                 // name, `=`, value, `;`
    bad_start,          // the start is the end of the text or white space
    name_too_long,      // namesize name bytes read without reaching the end
    no_equals,          // the name is followed by something other than `=`
    empty_value,        // `=` is followed by NUL, `;` or white space
    value_too_long,     // valuesize value bytes read without reaching the end
    space_after_value,  // the value is followed by white space
    unclosed,           // the value runs into the end of the text
};

// A pair read in place. `name_len` and `value_len` count the bytes that a
// copying reader would have copied before it stopped: for name_too_long
// name_len is namesize, for value_too_long value_len is valuesize.
struct PairView {
    PairStatus status;
    const char *name;
    size_t name_len;
    const char *value;
    size_t value_len;
};

// Reads the pair that starts at `start` under the given capacities, which
// count the terminator a copy would need. Reads at most namesize + valuesize
// + 2 bytes.
PairView read_pair(const char *start, size_t namesize,
                   size_t valuesize) noexcept;

// Reads pair `idx` into name and value buffers of the given capacities.
// True when the pair is well-formed under them; name and value are then
// NUL-terminated. After false neither buffer may be read as a text (it may
// hold a fragment without a terminator). idx must be below the pair count.
bool nvp_get_param(const char *paramlist, size_t idx, char *name,
                   size_t namesize, char *value, size_t valuesize) noexcept;

}  // namespace strutil::nvp

#endif  // STRUTIL_NVP_PAIR_SCANNER_H
