// zqclib_UTF8toUCS2, and every decoder kernel this CPU runs, against the
// plain decoder on any bytes and any room, and
// decoding in pieces (each call resuming at src + consumed of the one
// before) against one call over the whole text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "kernels.h"
#include "strutil/unicode.h"
#include "unicode/reference.h"

namespace ref = strutil_test::reference;
using strutil_fuzz::exact_copy;

namespace {

void check_room(const unsigned char *src, std::size_t len, std::size_t destcount) {
    std::vector<std::uint16_t> want(destcount + 1);
    std::size_t want_consumed = 0;
    const std::size_t want_n = ref::utf8_to_ucs2(src, len, want.data(), destcount,
                                                 &want_consumed);
    std::vector<strutil::unicode::decode_kernel *> decoders{zqclib_UTF8toUCS2};
    for (const auto kernel : strutil_fuzz::decoders()) decoders.push_back(kernel);
    for (const auto decode : decoders) {
        for (const std::uint16_t fill : {0x0000, 0xA5A5}) {
            std::unique_ptr<std::uint16_t[]> dest(new std::uint16_t[destcount]);
            std::fill(dest.get(), dest.get() + destcount, fill);
            std::size_t consumed = ~std::size_t{0};
            const std::size_t n = decode(src, len, dest.get(), destcount, &consumed);
            FUZZ_CHECK(n == want_n);
            FUZZ_CHECK(consumed == want_consumed);
            FUZZ_CHECK(n == 0 || std::memcmp(dest.get(), want.data(), n * 2) == 0);
            for (std::size_t i = n; i < destcount; ++i) FUZZ_CHECK(dest[i] == fill);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    strutil_fuzz::Input in(data, size);
    const std::size_t room_pick = in.size_upto(65535);
    std::vector<std::size_t> cuts(in.byte() % 8);
    for (std::size_t &cut : cuts) cut = in.size_upto(65535);
    const std::string text = in.rest();
    const std::size_t len = text.size();
    const auto src = exact_copy(reinterpret_cast<const unsigned char *>(text.data()), len);

    check_room(src.get(), len, room_pick % (len + 2));

    // One call with room for every unit.
    std::vector<std::uint16_t> whole(len + 1);
    std::size_t whole_consumed = 0;
    const std::size_t whole_n = zqclib_UTF8toUCS2(src.get(), len, whole.data(), len,
                                                  &whole_consumed);
    whole.resize(whole_n);

    // The same text in pieces, each an exact copy so no call reads past it.
    for (std::size_t &cut : cuts) cut %= len + 1;
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(len);
    std::vector<std::uint16_t> pieced;
    std::size_t pos = 0;
    std::size_t last_consumed = 0;
    for (const std::size_t cut : cuts) {
        if (cut < pos) continue;
        const std::size_t piece_len = cut - pos;
        const auto piece = exact_copy(src.get() + pos, piece_len);
        std::vector<std::uint16_t> out(piece_len + 1);
        std::size_t consumed = 0;
        const std::size_t n = zqclib_UTF8toUCS2(piece.get(), piece_len, out.data(),
                                                piece_len, &consumed);
        FUZZ_CHECK(consumed <= piece_len);
        pieced.insert(pieced.end(), out.begin(), out.begin() + static_cast<long>(n));
        last_consumed = pos + consumed;
        pos += consumed;
    }
    FUZZ_CHECK(pieced == whole);
    FUZZ_CHECK(last_consumed == whole_consumed);
    return 0;
}
