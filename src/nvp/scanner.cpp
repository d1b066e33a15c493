// The parameter-list scanner, on every target: nvp_paramcount, and
// nvp_valid_list over the one-pass core (list_scan.h), which reads the
// pairs of a list in order without reading any of them twice.
#include <string.h>

#include "internal/contract.h"
#include "nvp/list_scan.h"
#include "strutil/nvp.h"

extern "C" size_t nvp_paramcount(const char *paramlist) noexcept {
    STRUTIL_REQUIRE(paramlist != nullptr, "paramlist != ((void *)0)");
    size_t count = 0;
    for (const char *p = strchr(paramlist, ';'); p != nullptr;
         p = strchr(p + 1, ';'))
        ++count;
    return count;
}

extern "C" bool nvp_valid_list(const char *paramlist) noexcept {
    STRUTIL_REQUIRE(paramlist != nullptr, "paramlist != ((void *)0)");
    return strutil::nvp::list_valid(paramlist);
}
