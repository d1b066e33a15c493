// utf8_validate against two plain models (the validator's steps, and decoding
// each sequence to its value), and on text it accepts that has no four- to
// six-byte sequence: decoding and encoding again gives the same bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "kernels.h"
#include "strutil/unicode.h"
#include "unicode/reference.h"

namespace ref = strutil_test::reference;
using strutil_fuzz::exact_copy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto src = exact_copy(data, size);
    const int valid = utf8_validate(src.get(), size);
    FUZZ_CHECK(valid == 0 || valid == 1);
    FUZZ_CHECK(valid == ref::utf8_validate(src.get(), size));
    FUZZ_CHECK(valid == ref::utf8_wellformed_by_value(src.get(), size));
    for (const auto kernel : strutil_fuzz::validators()) FUZZ_CHECK(kernel(src.get(), size) == valid);

    bool short_forms = true;
    for (std::size_t i = 0; i < size; ++i) short_forms = short_forms && data[i] < 0xF0;
    if (valid == 1 && short_forms) {
        std::vector<std::uint16_t> units(size + 1);
        std::size_t consumed = 0;
        const std::size_t n = zqclib_UTF8toUCS2(src.get(), size, units.data(), size,
                                                &consumed);
        FUZZ_CHECK(consumed == size);
        const auto unit_copy = exact_copy(units.data(), n);
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
        std::size_t taken = 0;
        const std::size_t written = zqclib_UCS2toUTF8(unit_copy.get(), n, bytes.get(),
                                                      size, &taken);
        FUZZ_CHECK(taken == n);
        FUZZ_CHECK(written == size);
        FUZZ_CHECK(size == 0 || std::memcmp(bytes.get(), data, size) == 0);
    }
    return 0;
}
