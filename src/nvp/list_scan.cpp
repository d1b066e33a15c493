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
//
// Nothing past the terminator is read, not even inside an aligned word:
// the length comes first (strlen), and a body's last few bytes are read as
// the word that ends with them, or byte by byte when the body is shorter
// than a word. So the sanitizers and valgrind see only reads of the text.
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

// True when a byte of the word at p whose lane `odd` (its class mask)
// marks is white space.
[[gnu::noinline]] bool has_space(const char *p, word odd) noexcept {
    for (size_t i = 0; i < word_bytes; ++i, odd >>= 8)
        if ((odd & 0xFF) != 0 && is_space(p[i])) return true;
    return false;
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

// The reading of a body, the `body` bytes at text, the last of them `;`, as
// records: a record's name runs to its first `=`, its value to the next
// `;`, and a `<`, a `;` inside a name or an `=` inside a value changes
// nothing.
// `from` is the byte before the part being read: a name lies 1 to 101
// bytes from it to its `=`, a value 2 to 101 to its `;`. True when every
// record is well-formed.
//
// Kept out of line, and on a 64-byte boundary: inlined, its caller's state
// takes the registers the loop needs (a tenth more instructions on ARM);
// aligned, where its loop falls, and with it its speed on x86-64, does not
// depend on the code linked before it.
template <bool Looking>
[[gnu::noinline, gnu::aligned(64)]] bool read_records(const char *text, size_t body,
                                                      Lookup *look) noexcept {
    // Positions are offsets into the text, unsigned: the one before the
    // first byte is the largest, and adding one to it gives 0.
    constexpr size_t before_text = static_cast<size_t>(-1);
    const words::Classifier classify;
    const size_t whole = body - body % word_bytes;  // bytes in whole words
    const bool long_body = body >= word_bytes;
    size_t from = before_text;
    size_t off = before_text - (word_bytes - 1);  // of the word being read
    word pending = 0;                             // its delimiters not yet visited
    unsigned int want = '=';                      // the byte that ends the part being read
    size_t wanted_len = Looking ? look->len : 0;
    for (;;) {
        while (pending == 0) {
            off += word_bytes;
            word w;
            if (off < whole) [[likely]] {
                memcpy(&w, text + off, sizeof w);
            } else {
                if (off >= body) return from == body - 1;  // unless a name ran into the end
                w = load_tail(text + off, body - off, long_body);
            }
            const words::Classes c = classify(w);
            if (c.odd != 0 && has_space(text + off, c.odd)) return false;
            pending = c.delims;
        }
        const size_t at = off + internal::lowest_set_byte(pending);
        pending &= pending - 1;
        if (static_cast<unsigned char>(text[at]) != want) continue;
        const size_t part = at - from;
        if (want == '=') {
            const size_t name_len = part - 1;
            if (name_len > max_len) return false;
            // Only the pair whose name is as long as the one wanted can
            // match: the record's own, or one after a `;` in its name.
            if (Looking && name_len >= wanted_len) {
                const size_t pair = at - wanted_len;
                if ((name_len == wanted_len || text[pair - 1] == ';') &&
                    same_bytes(text + pair, look->name, wanted_len)) {
                    look->value = text + at + 1;
                    wanted_len = found_len;  // the first pair decides
                }
            }
        } else if (part - 2 > max_len - 1) {
            return false;  // an empty value, or one too long
        }
        from = at;
        want ^= '=' ^ ';';
    }
}

// The end of the body of `paramlist`: the byte after its last byte that is
// not white space (the first byte is never skipped), or null when that byte
// is not `;`.
inline const char *body_end(const char *paramlist) noexcept {
    const size_t len = strlen(paramlist);
    if (len == 0) return nullptr;
    const char *end = paramlist + len;
    // Most lists end with their `;`, which is no white space.
    while (end - 1 > paramlist && end[-1] != ';' && is_space(end[-1])) --end;
    return end[-1] == ';' ? end : nullptr;
}

}  // namespace

bool list_valid(const char *paramlist) noexcept {
    const char *const end = body_end(paramlist);
    return end != nullptr &&
           read_records<false>(paramlist, static_cast<size_t>(end - paramlist), nullptr);
}

ListScan scan_list(const char *paramlist, const char *name, size_t name_len) noexcept {
    constexpr ListScan invalid{false, nullptr, 0};
    const char *const end = body_end(paramlist);
    if (end == nullptr) return invalid;
    Lookup look{name, name_len, nullptr};
    if (!read_records<true>(paramlist, static_cast<size_t>(end - paramlist), &look))
        return invalid;
    if (look.value == nullptr) return {true, nullptr, 0};
    // The value ends at the `;` that closed its record, at most 100 bytes on.
    const char *value_end = look.value;
    while (*value_end != ';') ++value_end;
    return {true, look.value, static_cast<size_t>(value_end - look.value)};
}

}  // namespace strutil::nvp
