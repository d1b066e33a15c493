// zqclib_UCS2toUTF8, and every encoder kernel this CPU runs, against the
// plain encoder on any unit sequence and any
// room: the same bytes and counts, nothing written at or past the returned
// count, and decoding the full encoding gives the units back.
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

void check_room(const std::uint16_t *src, std::size_t count, std::size_t destsize) {
    std::vector<unsigned char> want(destsize + 1);
    std::size_t want_consumed = 0;
    const std::size_t want_n = ref::ucs2_to_utf8(src, count, want.data(), destsize,
                                                 &want_consumed);
    std::vector<strutil::unicode::encode_kernel *> encoders{zqclib_UCS2toUTF8};
    for (const auto kernel : strutil_fuzz::encoders()) encoders.push_back(kernel);
    // Two fillings, so a stray write of either value still shows.
    for (const auto encode : encoders) {
        for (const unsigned char fill : {0x00, 0xA5}) {
            std::unique_ptr<unsigned char[]> dest(new unsigned char[destsize]);
            std::memset(dest.get(), fill, destsize);
            std::size_t consumed = ~std::size_t{0};
            const std::size_t n = encode(src, count, dest.get(), destsize, &consumed);
            FUZZ_CHECK(n == want_n);
            FUZZ_CHECK(consumed == want_consumed);
            FUZZ_CHECK(std::memcmp(dest.get(), want.data(), n) == 0);
            for (std::size_t i = n; i < destsize; ++i) FUZZ_CHECK(dest[i] == fill);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    strutil_fuzz::Input in(data, size);
    const std::size_t room_pick = in.size_upto(65535);
    const std::string raw = in.rest();
    const std::size_t count = raw.size() / 2;
    std::vector<std::uint16_t> units(count);
    for (std::size_t i = 0; i < count; ++i)
        units[i] = static_cast<std::uint16_t>(
            static_cast<unsigned char>(raw[2 * i]) |
            static_cast<unsigned char>(raw[2 * i + 1]) << 8);
    const auto src = exact_copy(units.data(), count);

    check_room(src.get(), count, room_pick % (3 * count + 2));

    // Full room: every unit is encoded, and the decoder gives them back,
    // surrogate values included.
    const std::size_t full = 3 * count;
    std::unique_ptr<unsigned char[]> utf8(new unsigned char[full]);
    std::size_t consumed = 0;
    const std::size_t bytes = zqclib_UCS2toUTF8(src.get(), count, utf8.get(), full,
                                                &consumed);
    FUZZ_CHECK(consumed == count);
    const auto encoded = exact_copy(utf8.get(), bytes);
    std::unique_ptr<std::uint16_t[]> back(new std::uint16_t[count]);
    std::size_t taken = 0;
    const std::size_t units_back = zqclib_UTF8toUCS2(encoded.get(), bytes, back.get(),
                                                     count, &taken);
    FUZZ_CHECK(units_back == count);
    FUZZ_CHECK(taken == bytes);
    FUZZ_CHECK(count == 0 || std::memcmp(back.get(), src.get(), count * 2) == 0);
    FUZZ_CHECK(utf8_validate(encoded.get(), bytes) ==
               ref::utf8_validate(encoded.get(), bytes));
    return 0;
}
