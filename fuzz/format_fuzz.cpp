// zq_utoa, zq_itoa and zq_utox on any number and any capacity that holds the
// text: the text printf gives, the returned end, nothing written past the
// capacity (an exact-size buffer), and the text reads back through the
// checks and digit readers to the same number.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "strutil/format.h"
#include "strutil/number.h"

namespace {

enum class Kind { utoa, itoa, utox };

std::string printed(Kind kind, std::uint32_t num) {
    char buf[16];
    if (kind == Kind::utoa) std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(num));
    if (kind == Kind::itoa)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<std::int32_t>(num)));
    if (kind == Kind::utox) std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(num));
    return buf;
}

char *format(Kind kind, char *dest, std::size_t destsize, std::uint32_t num) {
    switch (kind) {
    case Kind::utoa: return zq_utoa(dest, destsize, num);
    case Kind::itoa: return zq_itoa(dest, destsize, static_cast<int>(static_cast<std::int32_t>(num)));
    case Kind::utox: break;
    }
    return zq_utox(dest, destsize, num);
}

void check(Kind kind, std::uint32_t num, std::size_t destsize) {
    const std::string want = printed(kind, num);
    // A capacity too small for the text is a contract violation.
    if (destsize < want.size() + 1) return;
    std::unique_ptr<char[]> dest(new char[destsize]);
    std::memset(dest.get(), 0x7F, destsize);
    char *end = format(kind, dest.get(), destsize, num);
    FUZZ_CHECK(end == dest.get() + want.size());
    FUZZ_CHECK(*end == '\0');
    FUZZ_CHECK(std::memcmp(dest.get(), want.c_str(), want.size()) == 0);

    const char *text = dest.get();
    switch (kind) {
    case Kind::utoa:
        FUZZ_CHECK(zq_isuint(text) == 1 && zq_touint(text) == num);
        FUZZ_CHECK(zq_strtouint(text, want.size()) == num);
        break;
    case Kind::itoa:
        FUZZ_CHECK(zq_isint(text) == 1);
        FUZZ_CHECK(zq_toint(text) == static_cast<int>(static_cast<std::int32_t>(num)));
        break;
    case Kind::utox:
        FUZZ_CHECK(std::strtoul(text, nullptr, 16) == num);
        if (num <= 0x7FFFFFFFu)
            FUZZ_CHECK(zqclib_hexToDecimal(text, want.size()) == static_cast<int>(num));
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    strutil_fuzz::Input in(data, size);
    const std::size_t destsize = in.size_upto(24);
    while (in.left() >= 4) {
        const std::uint32_t num = in.u32();
        check(Kind::utoa, num, destsize);
        check(Kind::itoa, num, destsize);
        check(Kind::utox, num, destsize);
    }
    return 0;
}
