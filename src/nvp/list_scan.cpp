// The one pass over a parameter list (list_scan.h), on every target: the
// delimiters and the list's end found a word at a time with the build's
// word primitives (list_word64.h, or list_word32.h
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
//
// The list's end is found in the same pass: the terminator is a byte of
// no class, so the word that holds it goes to the lane-by-lane check like
// any word with white space. Words are read at aligned addresses, and the
// first word's lanes before the text are replaced by a byte of no class. An
// aligned word that holds a byte of the text lies in the page of that byte,
// so the few bytes read past the terminator (or before the text) can never
// fault; their values never decide anything, as only lanes up to the
// terminator are looked at. This is how C libraries' own strlen reads;
// valgrind accepts such loads (its --partial-loads-ok, on by default),
// and the function that makes them is not instrumented by AddressSanitizer,
// which would report the word as a whole, nor by ThreadSanitizer, which
// would report a race with a thread that writes the bytes after the list.
#include <stdint.h>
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

constexpr size_t no_stop = word_bytes;        // every lane is in the body
constexpr size_t space_inside = word_bytes + 1;  // the list is not valid

// Where the body ends in the word at p, among the lanes that `odd` (its
// class mask) marks: the first lane that holds the terminator, or white
// space followed by nothing but white space up to the terminator;
// space_inside when white space comes before a byte that is not; no_stop
// when the body goes on past the word.
[[gnu::noinline]] size_t body_stop(const char *p, word odd) noexcept {
    for (size_t i = 0; i < word_bytes; ++i, odd >>= 8) {
        if ((odd & 0xFF) == 0) continue;
        if (p[i] == '\0') return i;
        if (is_space(p[i])) {
            for (const char *q = p + i + 1; *q != '\0'; ++q)
                if (!is_space(*q)) return space_inside;
            return i;
        }
    }
    return no_stop;
}

// True when the n bytes at a and b are equal. Names that differ mostly
// differ in their last byte (param7, param8), so it is compared first; the
// names are short, so a loop costs less than a call.
inline bool same_bytes(const char *a, const char *b, size_t n) noexcept {
    if (n == 0) return true;
    if (a[n - 1] != b[n - 1]) return false;
    for (size_t i = 0; i + 1 < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// A lookup during the scan: the name wanted, its length (beyond any name's
// once found), and the value of its first pair. It stays in memory, read
// only where a record's `=` is reached, so that the scan's own state keeps
// the registers.
struct Lookup {
    const char *name;
    size_t len;
    const char *value;
};

constexpr size_t found_len = static_cast<size_t>(-1);

// The reading of the list at `text`, as records: a record's name runs to
// its first `=`, its value to the next `;`, and a `<`, a `;` inside a name
// or an `=` inside a value changes nothing. The body (see above) must end
// with the `;` of a record.
// Positions are addresses, as integers: `from` is the byte before the part
// being read: a name lies 1 to 101 bytes from it to its `=`, a value 2 to
// 101 to its `;`. True when the list is valid.
//
// Kept out of line, and on a 64-byte boundary: inlined, its caller's state
// takes the registers the loop needs (a tenth more instructions on ARM);
// aligned, where its loop falls, and with it its speed on x86-64, does not
// depend on the code linked before it.
template <bool Looking>
[[gnu::noinline, gnu::aligned(64), gnu::no_sanitize_address,
  gnu::no_sanitize_thread]] bool read_records(
    const char *text, Lookup *look) noexcept {
    const uintptr_t first = reinterpret_cast<uintptr_t>(text);
    const size_t lead = first % word_bytes;
    uintptr_t at_word = first - lead;  // of the word being read
    const auto byte_at = [](uintptr_t at) {
        return static_cast<unsigned char>(*reinterpret_cast<const char *>(at));
    };
    const words::Classifier classify;
    uintptr_t from = first - 1;
    uintptr_t end = 0;  // of the body, once its word is read
    word w;
    memcpy(&w, reinterpret_cast<const char *>(at_word), sizeof w);
    if (lead != 0) {
        const word before = (word{1} << (8 * lead)) - 1;
        w = (w & ~before) | (words::lanes('a') & before);
    }
    unsigned int want = '=';  // the byte that ends the part being read
    size_t wanted_len = Looking ? look->len : 0;
    for (;;) {
        const words::Classes c = classify(w);
        word pending = c.delims;  // the word's delimiters not yet visited
        if (c.odd != 0) [[unlikely]] {
            const size_t stop = body_stop(reinterpret_cast<const char *>(at_word), c.odd);
            if (stop == space_inside) return false;
            if (stop != no_stop) {
                // The lane after the body is visited last, as a delimiter
                // that is never the one wanted.
                const word stop_bit = word{1} << (8 * stop);
                pending = (pending & (stop_bit - 1)) | stop_bit;
                end = at_word + stop;
            }
        }
        while (pending != 0) {
            const uintptr_t at = at_word + internal::lowest_set_byte(pending);
            pending &= pending - 1;
            if (byte_at(at) != want) {
                if (at == end) return end != first && from == end - 1 && want == '=';
                continue;
            }
            const size_t part = at - from;
            if (want == '=') {
                const size_t name_len = part - 1;
                if (name_len > max_len) return false;
                // Only the pair whose name is as long as the one wanted can
                // match: the record's own, or one after a `;` in its name.
                if (Looking && name_len >= wanted_len) {
                    const uintptr_t pair = at - wanted_len;
                    if ((name_len == wanted_len || byte_at(pair - 1) == ';') &&
                        same_bytes(reinterpret_cast<const char *>(pair), look->name,
                                   wanted_len)) {
                        look->value = reinterpret_cast<const char *>(at + 1);
                        wanted_len = found_len;  // the first pair decides
                    }
                }
            } else if (part - 2 > max_len - 1) {
                return false;  // an empty value, or one too long
            }
            from = at;
            want ^= '=' ^ ';';
        }
        at_word += word_bytes;
        memcpy(&w, reinterpret_cast<const char *>(at_word), sizeof w);
    }
}

}  // namespace

bool list_valid(const char *paramlist) noexcept {
    return read_records<false>(paramlist, nullptr);
}

ListScan scan_list(const char *paramlist, const char *name, size_t name_len) noexcept {
    constexpr ListScan invalid{false, nullptr, 0};
    Lookup look{name, name_len, nullptr};
    if (!read_records<true>(paramlist, &look)) return invalid;
    if (look.value == nullptr) return {true, nullptr, 0};
    // The value ends at the `;` that closed its record, at most 100 bytes on.
    const char *value_end = look.value;
    while (*value_end != ';') ++value_end;
    return {true, look.value, static_cast<size_t>(value_end - look.value)};
}

}  // namespace strutil::nvp
