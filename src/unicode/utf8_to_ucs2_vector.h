// The outer loop of the vector kernels of the UTF-8 decoder
// (src/unicode/neon/, src/unicode/x86/): included by each of those files
// and compiled there for its instruction set, so it lives in an unnamed
// namespace and every kernel has its own copy.
#ifndef STRUTIL_UNICODE_UTF8_TO_UCS2_VECTOR_H
#define STRUTIL_UNICODE_UTF8_TO_UCS2_VECTOR_H

#include <stddef.h>
#include <stdint.h>

#include "unicode/kernels.h"

namespace strutil::unicode {
namespace {

// Decodes the srclen bytes at src into dest exactly as the scalar kernel
// does, the runs that need no repair by decode_blocks. decode_blocks(p, q,
// end), called with at least block_bytes bytes before end and as many units
// of room, takes whole characters from the idle state, writes at most one
// unit per byte it takes and leaves p and q after them; it returns true when
// it stopped before bytes that need a repair, false when fewer than
// block_bytes are left before end. Each stretch is bounded by the input and
// by the room left, so no unit it writes can fall outside dest.
//
// A repair goes to the scalar kernel: it takes a window of repair_window
// bytes from the idle state. A sequence cut by the window's end comes back
// from its lead byte; one longer than the window (bytes 0xF0 to 0xFF
// skipped inside it) leaves the rest of the input to the scalar kernel, as
// do the last bytes. Decoding in pieces from the idle state yields the
// units of one call, so the result, *consumed and every unit are the scalar
// kernel's.
template <size_t block_bytes, size_t repair_window, auto decode_blocks>
inline size_t decode_with_scalar_repairs(const unsigned char *src, size_t srclen, uint16_t *dest,
                                         size_t destcount, size_t *consumed) noexcept {
    size_t i = 0;
    size_t o = 0;
    for (;;) {
        const size_t room = destcount - o < srclen - i ? destcount - o : srclen - i;
        if (room < block_bytes) break;
        const unsigned char *p = src + i;
        uint16_t *q = dest + o;
        const bool stopped = decode_blocks(p, q, p + room);
        i = static_cast<size_t>(p - src);
        o = static_cast<size_t>(q - dest);
        if (!stopped) continue;
        const size_t window = srclen - i < repair_window ? srclen - i : repair_window;
        size_t taken = 0;
        const size_t written =
            scalar::utf8_to_ucs2(src + i, window, dest + o, destcount - o, &taken);
        if (taken == 0) break;
        i += taken;
        o += written;
    }
    size_t taken = 0;
    const size_t written =
        scalar::utf8_to_ucs2(src + i, srclen - i, dest + o, destcount - o, &taken);
    *consumed = i + taken;
    return o + written;
}

}  // namespace
}  // namespace strutil::unicode

#endif  // STRUTIL_UNICODE_UTF8_TO_UCS2_VECTOR_H
