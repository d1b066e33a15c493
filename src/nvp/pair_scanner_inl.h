// The template body of the pair scanner's visitor (pair_scanner.h), on
// every target: included at the end of that header only.
#ifndef STRUTIL_NVP_PAIR_SCANNER_INL_H
#define STRUTIL_NVP_PAIR_SCANNER_INL_H

#include <string.h>

#include "strutil/nvp.h"

namespace strutil::nvp {

// Pair i starts after the i-th `;`, and exists while a further `;` follows
// its start: the pairs visited are exactly pairs 0 .. count - 1.
template <typename Visit>
bool for_each_pair(const char *paramlist, Visit visit) noexcept {
    const char *start = paramlist;
    for (const char *semi = strchr(start, ';'); semi != nullptr;
         semi = strchr(start, ';')) {
        if (!visit(read_pair(start, NVP_BUFSIZE, NVP_BUFSIZE))) return false;
        start = semi + 1;
    }
    return true;
}

}  // namespace strutil::nvp

#endif  // STRUTIL_NVP_PAIR_SCANNER_INL_H
