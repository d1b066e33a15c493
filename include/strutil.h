/* libstrutil: text utilities with a plain C interface.
 *
 * Parameter lists, numeric text, in-place string editing and UCS-2/UTF-8
 * conversion. The library owns no memory and keeps no state; misuse of the
 * first three groups stops the process with an assertion message. */
#ifndef STRUTIL_H
#define STRUTIL_H

#include "strutil/version.h"
#include "strutil/nvp.h"
#include "strutil/number.h"
#include "strutil/format.h"
#include "strutil/edit.h"
#include "strutil/unicode.h"

#endif /* STRUTIL_H */
