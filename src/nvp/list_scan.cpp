// The one pass over a parameter list (list_scan.h), on every target: the
// list's length from the C library, then the delimiters found a word at a
// time with the build's word primitives (list_word64.h, or list_word32.h
// on the 32-bit targets and in STRUTIL_WORD_BITS=32 builds).
//
// Why one pass over records decides validity. Let the body be the text up
// to and including its last byte that is not white space (the first byte
// is never skipped); it must end with `;`, and the rest must be white
// space. Read the body as records: from a record's start, the name runs to
// the first `=` (`;` included), the value from there to the next `;`, and
// the next record starts after that `;`. Every pair of the list starts at a
// record's start or after a `;` inside a record's name, and reads that
// record's `=` and value: its name is a suffix of the record's name. So the
// list is valid exactly when the body holds no white space, every record
// finds its `=` before the body ends, and every record's name is at most 100
// bytes and its value 1 to 100. The pairs, in order, are the records in
// order and, in each, its start and then the bytes after the `;` of its
// name; only the suffix as long as the name looked up can match, so a
// record costs one comparison at most.
//
// White space is isspace() of the current locale. The bytes 0x21 to 0x7E
// are graph characters, never white space in any locale (a locale's space
// class shares no character with its graph class), so the word scan asks
// isspace() only about the other bytes, and only when a word holds one.
#include <string.h>

#include "internal/bits.h"
#include "internal/ctype.h"
#include "internal/target.h"
#include "nvp/list_scan.h"

#if STRUTIL_WORD32
#include "nvp/list_word32.h"
namespace words = strutil::nvp::word32;
#else
#include "nvp/list_word64.h"
namespace words = strutil::nvp::word64;
#endif

namespace strutil::nvp {

namespace {

using internal::is_space;
using words::word;

constexpr size_t word_bytes = sizeof(word);
constexpr size_t max_len = 100;  // of a name and of a value

// The n bytes at p (0 < n < word_bytes) in the low lanes of a word, the
// lanes above them filled with a byte of no class. The word_bytes bytes
// that end at p + n are read when `whole` says they are in the text.
inline word load_tail(const char *p, size_t n, bool whole) noexcept {
    word w;
    if (whole) {
        memcpy(&w, p + n - word_bytes, sizeof w);
        w >>= 8 * (word_bytes - n);
    } else {
        w = 0;
        for (size_t i = n; i-- > 0;) w = (w << 8) | static_cast<unsigned char>(p[i]);
    }
    return w | (words::lanes('a') << (8 * n));
}

// True when a byte of the word at p that `odd` (its class mask) marks is
// white space.
[[gnu::noinline]] bool has_space(const char *p, word odd) noexcept {
    for (; odd != 0; odd &= odd - 1)
        if (is_space(p[internal::lowest_set_byte(odd)])) return true;
    return false;
}

// The name looked up, if any: null once found, or when nothing is.
struct Wanted {
    const char *name;
    size_t len;
};

// The reading of a body [text, end), whose last byte is `;`, as records:
// a record's name runs to its first `=`, its value to the next `;`, and a
// `<`, a `;` inside a name or an `=` inside a value changes nothing.
// `from` is the byte before the part being read: a name lies 1 to 101
// bytes from it to its `=`, a value 2 to 101 to its `;`.
template <bool Lookup>
ListScan read_records(const char *text, const char *end, Wanted wanted) noexcept {
    constexpr ListScan invalid{false, nullptr, 0};
    const char *value = nullptr;
    const char *from = text - 1;
    const words::Classifier classify;
    const char *const whole_end = text + (end - text) / word_bytes * word_bytes;
    const bool long_body = end - text >= static_cast<ptrdiff_t>(word_bytes);
    const char *p = text - word_bytes;  // the word being read
    word pending = 0;                   // its delimiters not yet visited
    unsigned int want = '=';            // the byte that ends the part being read
    for (;;) {
        if (pending == 0) {
            p += word_bytes;
            word w;
            if (p < whole_end)
                memcpy(&w, p, sizeof w);
            else if (p < end)
                w = load_tail(p, static_cast<size_t>(end - p), long_body);
            else
                break;
            const words::Classes c = classify(w);
            if (c.odd != 0 && has_space(p, c.odd)) return invalid;
            pending = c.delims;
            continue;
        }
        const char *const at = p + internal::lowest_set_byte(pending);
        pending &= pending - 1;
        if (static_cast<unsigned char>(*at) != want) continue;
        const size_t part = static_cast<size_t>(at - from);
        if (want == '=') {
            const size_t name_len = part - 1;
            if (name_len > max_len) return invalid;
            // Only the pair whose name is as long as the one wanted can
            // match: the record's own, or one after a `;` in its name.
            if (Lookup && wanted.name != nullptr && name_len >= wanted.len) {
                const char *pair = at - wanted.len;
                if ((name_len == wanted.len || pair[-1] == ';') &&
                    memcmp(pair, wanted.name, wanted.len) == 0) {
                    value = at + 1;
                    wanted.name = nullptr;  // the first pair decides
                }
            }
        } else if (part - 2 > max_len - 1) {
            return invalid;  // an empty value, or one too long
        }
        from = at;
        want ^= '=' ^ ';';
    }
    // The body's last `;` closes the last record, unless a name ran into
    // the end of the body.
    if (from != end - 1) return invalid;
    if (value == nullptr) return {true, nullptr, 0};
    return {true, value,
            static_cast<size_t>(static_cast<const char *>(memchr(value, ';', max_len + 1)) -
                                value)};
}

}  // namespace

// On a 64-byte boundary, so that where its loop falls, and with it its
// speed on x86-64, does not depend on the code linked before it.
[[gnu::aligned(64)]] ListScan scan_list(const char *paramlist, const char *name,
                                        size_t name_len) noexcept {
    constexpr ListScan invalid{false, nullptr, 0};
    const size_t len = strlen(paramlist);
    if (len == 0) return invalid;
    size_t end = len;
    // Most lists end with their `;`, which is no white space.
    while (end > 1 && paramlist[end - 1] != ';' && is_space(paramlist[end - 1])) --end;
    if (paramlist[end - 1] != ';') return invalid;
    if (name == nullptr) return read_records<false>(paramlist, paramlist + end, {nullptr, 0});
    return read_records<true>(paramlist, paramlist + end, {name, name_len});
}

}  // namespace strutil::nvp
