// A C++ program built only against an installed libstrutil through its CMake
// package, compiled as C++98, C++11 and C++20. Exits 0 when every result is
// the documented one.
#include <cstdio>
#include <cstring>
#include <strutil.h>

#if __cplusplus >= 201103L
static_assert(noexcept(nvp_paramcount("a=1;")),
              "library functions are noexcept for C++11 and later");
#endif

static int failures = 0;

static void expect(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "consumer (C++ %ld): wrong result: %s\n",
                     static_cast<long>(__cplusplus), what);
        failures++;
    }
}

int main() {
    const char *const keywords[] = {"get", "set", "reset", 0};
    char hex[9];
    char text[] = "abcdef";

    expect(nvp_paramcount("a=1;b=2;") == 2, "nvp_paramcount");
    expect(zq_utox(hex, sizeof hex, 0xFFFFFFFFu) == hex + 8 &&
               std::strcmp(hex, "ffffffff") == 0,
           "zq_utox");
    expect(zq_caselookup(keywords, "SET name", 3) == 1, "zq_caselookup");
    expect(std::strcmp(zq_strleft(text, 2), "cdef") == 0, "zq_strleft");
    expect(utf8_validate(reinterpret_cast<const unsigned char *>("\xC3\xA9"), 2) == 1,
           "utf8_validate");

    if (failures == 0)
        std::printf("consumer (C++ %ld, libstrutil %s): all results as documented\n",
                    static_cast<long>(__cplusplus), STRUTIL_VERSION_STRING);
    return failures == 0 ? 0 : 1;
}
