// The hex codecs and the bounded digit readers against their plain readings
// on any bytes: zq_byte2hex and zq_hex2byte (and every codec kernel this CPU
// runs) on exact-size buffers, the round trip zq_hex2byte(zq_byte2hex(x))
// == x, and zq_strtouint and
// zqclib_hexToDecimal for every count up to past the terminator.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "kernels.h"
#include "reference/hex_plain.h"
#include "strutil/format.h"

using strutil_fuzz::exact_copy;

namespace {

void check_codecs(const std::string &bytes, std::size_t slack) {
    const std::size_t n = bytes.size();
    const auto *raw = reinterpret_cast<const unsigned char *>(bytes.data());
    if (n > 0) {
        const auto src = exact_copy(raw, n);
        const std::size_t destsize = 2 * n + 1 + slack;
        std::unique_ptr<char[]> hex(new char[destsize]);
        zq_byte2hex(hex.get(), destsize, src.get(), n);
        const std::string want = strutil_ref::byte2hex(raw, n);
        FUZZ_CHECK(std::memcmp(hex.get(), want.data(), 2 * n) == 0);
        FUZZ_CHECK(hex[2 * n] == '\0');
        for (const auto kernel : strutil_fuzz::byte2hex_kernels()) {
            std::unique_ptr<char[]> digits(new char[2 * n + 1]);
            kernel(digits.get(), src.get(), n);
            FUZZ_CHECK(std::memcmp(digits.get(), want.data(), 2 * n) == 0);
            FUZZ_CHECK(digits[2 * n] == '\0');
        }

        const auto text = exact_copy(hex.get(), 2 * n);
        std::unique_ptr<unsigned char[]> back(new unsigned char[n + 1]);
        zq_hex2byte(back.get(), n + 1, text.get(), 2 * n);
        FUZZ_CHECK(std::memcmp(back.get(), raw, n) == 0);
        FUZZ_CHECK(back[n] == 0);
    }

    // The same bytes read as hex text: any character that is not a digit
    // counts as 0. An odd count is a contract violation; drop the last.
    const std::size_t even = n & ~std::size_t{1};
    const auto text = exact_copy(bytes.data(), even);
    const std::size_t destsize = even / 2 + 1 + slack;
    std::unique_ptr<unsigned char[]> out(new unsigned char[destsize]);
    zq_hex2byte(out.get(), destsize, text.get(), even);
    const std::vector<unsigned char> want = strutil_ref::hex2byte(bytes.data(), even);
    FUZZ_CHECK(want.empty() || std::memcmp(out.get(), want.data(), want.size()) == 0);
    FUZZ_CHECK(out[even / 2] == 0);
    for (const auto kernel : strutil_fuzz::hex2byte_kernels()) {
        std::unique_ptr<unsigned char[]> bytes_out(new unsigned char[even / 2 + 1]);
        kernel(bytes_out.get(), text.get(), even / 2);
        FUZZ_CHECK(want.empty() || std::memcmp(bytes_out.get(), want.data(), want.size()) == 0);
        FUZZ_CHECK(bytes_out[even / 2] == 0);
    }
}

void check_readers(const std::string &bytes) {
    // With its terminator, so counts past the text stop there.
    const auto s = exact_copy(bytes.c_str(), bytes.size() + 1);
    for (std::size_t n = 0; n <= bytes.size() + 2 && n <= 24; ++n) {
        FUZZ_CHECK(zq_strtouint(s.get(), n) == strutil_ref::strtouint(s.get(), n));
        FUZZ_CHECK(zqclib_hexToDecimal(s.get(), n) ==
                   strutil_ref::hex_to_decimal(s.get(), n));
    }
    // Without one: a count within the bytes reads no further.
    const auto bare = exact_copy(bytes.data(), bytes.size());
    const std::size_t n = bytes.size();
    FUZZ_CHECK(zq_strtouint(bare.get(), n) == strutil_ref::strtouint(bytes.c_str(), n));
    if (n <= 8)
        FUZZ_CHECK(zqclib_hexToDecimal(bare.get(), n) ==
                   strutil_ref::hex_to_decimal(bytes.c_str(), n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    strutil_fuzz::Input in(data, size);
    const std::size_t slack = in.byte() % 4;
    const std::string bytes = in.rest();
    check_codecs(bytes, slack);
    check_readers(bytes.substr(0, bytes.find('\0')));
    return 0;
}
