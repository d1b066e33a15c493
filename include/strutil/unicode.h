/* Unicode text: UCS-2 <-> UTF-8 conversion and UTF-8 validation on counted
 * buffers.
 *
 * A counted buffer is a pointer and an element count: bytes for UTF-8, 16-bit
 * units for UCS-2. A zero element is an ordinary character; nothing stops at
 * it and no terminator is written. Elements of a destination past the count
 * a function returns are left as they were, and no element of a source past
 * its count is read.
 *
 * A UCS-2 unit stands for one code point of the Basic Multilingual Plane and
 * is converted by itself: there is no surrogate pairing, so 0xD800 to 0xDFFF
 * are encoded and decoded like any other value.
 *
 * These functions check no argument and never stop the process: a
 * destination that is too small only ends a conversion early, and the caller
 * learns through `consumed` how far it got. They call no other function, not
 * even the C library's, and keep no state: any number of threads may call
 * them at once on buffers that no thread changes meanwhile. */
#ifndef STRUTIL_UNICODE_H
#define STRUTIL_UNICODE_H

#include <stddef.h>
#include <stdint.h>

#include "strutil/export.h"

STRUTIL_BEGIN_DECLS

/* zqclib_UCS2toUTF8: encodes the srclen units at src as UTF-8 into dest, a
 * buffer of destsize bytes.
 *
 * A unit up to 0x7F takes one byte, up to 0x7FF two, and any other three.
 * Units are written whole or not at all, in order: the first unit whose bytes
 * do not fit in the room left ends the call, even when a later one would be
 * shorter. Returns the number of bytes written and stores in *consumed the
 * number of units converted (also when it is 0); the units from
 * src + *consumed on were not converted. To convert a long text in pieces,
 * pass them in the next call with an emptied destination.
 *
 *     units 0041 00E9 20AC, destsize 16   6 bytes 41 C3 A9 E2 82 AC, consumed 3
 *     the same, destsize 5                3 bytes 41 C3 A9, consumed 2
 *     units 0041 0042 20AC 0043, size 4   2 bytes 41 42, consumed 2
 *     units D83D DE00, destsize 6         6 bytes ED A0 BD ED B8 80 */
STRUTIL_API size_t zqclib_UCS2toUTF8(const uint16_t *src, size_t srclen,
                                     unsigned char *dest, size_t destsize,
                                     size_t *consumed) STRUTIL_NOEXCEPT;

/* zqclib_UTF8toUCS2: decodes the srclen bytes at src into dest, a buffer of
 * destcount units (not bytes).
 *
 * One- to three-byte sequences are decoded to their value; no input is
 * rejected, and what cannot be decoded is repaired or dropped by these rules:
 *   - overlong forms and surrogate values are decoded like any others
 *     (C0 80 gives 0x0000, ED A0 80 gives 0xD800);
 *   - a continuation byte 80..BF where a character must begin is dropped;
 *   - a byte F0..FF is dropped, and inside a sequence it is skipped without
 *     breaking it (C3 F5 A9 gives 0x00E9); so a four-byte sequence gives
 *     nothing at all;
 *   - inside a sequence a space 0x20 counts as the continuation byte A0
 *     (C2 20 gives 0x00A0; E2 20 82 gives 0x2802); elsewhere it is a space;
 *   - a sequence interrupted by an ASCII byte or a new lead byte is dropped
 *     without output, and that byte is read as usual (C3 41 gives 0x0041).
 * Returns the number of units written and stores in *consumed the number of
 * bytes taken. The call ends early, before the next byte, when dest is full.
 * A sequence cut off by the end of the input is given back: *consumed then
 * is the index of its lead byte (41 C3 gives 0x0041 with consumed 1; C3 F5
 * gives nothing with consumed 0). Decoding a text in pieces, each call
 * starting at src + *consumed of the one before, thus gives the same units
 * as one call over the whole text.
 *
 *     41 C3 A9 E2 82 AC, destcount 8   units 0041 00E9 20AC, consumed 6
 *     the same, destcount 2            units 0041 00E9, consumed 3
 *     E2 82 AC E2, destcount 2         unit 20AC, consumed 3 */
STRUTIL_API size_t zqclib_UTF8toUCS2(const unsigned char *src, size_t srclen,
                                     uint16_t *dest, size_t destcount,
                                     size_t *consumed) STRUTIL_NOEXCEPT;

/* utf8_validate: 1 when the len bytes at s are well-formed UTF-8 in the
 * six-byte form of RFC 2279, else 0. An empty string (len 0) is well-formed,
 * and s is not read for it.
 *
 * Accepted: sequences of one to six bytes, code points up to 2^31 - 1,
 * including surrogate values and values above U+10FFFF (which the decoder
 * above drops, as it decodes only up to three bytes). Rejected: a
 * continuation byte where a character must begin, a sequence cut off by the
 * end of the len bytes (whatever follows in memory) or interrupted by a byte
 * that is not 10xxxxxx, an overlong form of any length, and the bytes FE and
 * FF. The result does not tell where or what the defect is.
 *
 *     C3 A9   1        C0 80   0 (overlong)     ED A0 80   1 (surrogate)
 *     F4 90 80 80   1 (above U+10FFFF)          FE, FF     0
 *     C3 A9 C3 A9 with len 3   0 (cut off) */
STRUTIL_API int utf8_validate(const unsigned char *s,
                              size_t len) STRUTIL_NOEXCEPT;

/* Misuse, in short.
 *
 * These functions check nothing and never stop the process. A null consumed,
 * a null buffer with a non-zero count, and counts larger than the buffers
 * are undefined behaviour. */

STRUTIL_END_DECLS

#endif /* STRUTIL_UNICODE_H */
