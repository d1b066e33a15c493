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

/* No function of the library throws; C++ callers may rely on that. The
 * headers need C99 (for bool) or C++98; C++98 and C++03 have no noexcept and
 * get an empty throw() instead. */
#if defined(__cplusplus) && __cplusplus >= 201103L
#define STRUTIL_NOEXCEPT noexcept
#elif defined(__cplusplus)
#define STRUTIL_NOEXCEPT throw()
#else
#define STRUTIL_NOEXCEPT
#endif

/* Misuse: how a failed check shows, in every group whose functions check.
 *
 * A failed check calls the C library's assertion-failure routine, which
 * prints one line to standard error and aborts the process (SIGABRT). The
 * line is the C library's own; glibc prints
 *
 *     prog: src/<group>/<file>.cpp:<line>: <function>: Assertion `<check>' failed.
 *
 * and musl "Assertion failed: <check> (src/<group>/<file>.cpp: <function>:
 * <line>)".
 *
 * The checks are compiled in whatever the build type; NDEBUG does not remove
 * them. Misuse that no check covers (an unterminated text, a capacity larger
 * than the buffer, overlapping buffers where the description forbids them)
 * is undefined behaviour. */

#ifdef __cplusplus
#define STRUTIL_BEGIN_DECLS extern "C" {
#define STRUTIL_END_DECLS }
#else
#define STRUTIL_BEGIN_DECLS
#define STRUTIL_END_DECLS
#endif

#endif /* STRUTIL_EXPORT_H */
