// glibc's iconv as a peer of the Unicode conversions: one whole buffer per
// call, the conversion state reset first.
#ifndef STRUTIL_BENCH_ICONV_PEER_H
#define STRUTIL_BENCH_ICONV_PEER_H

#include <iconv.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace strutil_bench {

// The bytes written, or ~0 when iconv stops on an error.
inline std::size_t iconv_run(iconv_t cd, const void *in, std::size_t inbytes, void *out,
                             std::size_t outbytes) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *ip = static_cast<char *>(const_cast<void *>(in));
    char *op = static_cast<char *>(out);
    const std::size_t room = outbytes;
    if (iconv(cd, &ip, &inbytes, &op, &outbytes) == static_cast<std::size_t>(-1))
        return ~std::size_t{0};
    return room - outbytes;
}

// A conversion descriptor; the program stops when the C library has none.
inline iconv_t open_iconv(const char *to, const char *from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "iconv_open(\"%s\", \"%s\") failed\n", to, from);
        std::exit(1);
    }
    return cd;
}

}  // namespace strutil_bench

#endif  // STRUTIL_BENCH_ICONV_PEER_H
