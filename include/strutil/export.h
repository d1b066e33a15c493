/* Export and linkage macros shared by the public headers of libstrutil. */
#ifndef STRUTIL_EXPORT_H
#define STRUTIL_EXPORT_H

/* STRUTIL_API marks a function as part of the library's interface. The
 * library is built with hidden visibility, so nothing else is exported. */
#if defined(STRUTIL_BUILDING)
#define STRUTIL_API __attribute__((visibility("default")))
#else
#define STRUTIL_API
#endif

/* No function of the library throws; C++ callers may rely on that. */
#ifdef __cplusplus
#define STRUTIL_NOEXCEPT noexcept
#define STRUTIL_BEGIN_DECLS extern "C" {
#define STRUTIL_END_DECLS }
#else
#define STRUTIL_NOEXCEPT
#define STRUTIL_BEGIN_DECLS
#define STRUTIL_END_DECLS
#endif

#endif /* STRUTIL_EXPORT_H */
