// Contract checks of the first three groups, on every target: always
// compiled in, whatever NDEBUG says.
//
// A failed check reports through the C library's assertion-failure routine,
// so the process prints "prog: file:line: func: Assertion `text' failed." and
// aborts. The text is passed explicitly rather than stringified from the
// condition, so reformatting a condition never changes what callers see.
#ifndef STRUTIL_INTERNAL_CONTRACT_H
#define STRUTIL_INTERNAL_CONTRACT_H

namespace strutil::internal {

[[noreturn]] void contract_fail(const char *text, const char *file,
                                unsigned int line, const char *func) noexcept;

}  // namespace strutil::internal

// Checks cond; on failure reports `text` under the enclosing function's name.
#define STRUTIL_REQUIRE(cond, text) STRUTIL_REQUIRE_IN(__func__, cond, text)

// The same, reported under `func`: for checks made by a shared helper on
// behalf of a named public function.
#define STRUTIL_REQUIRE_IN(func, cond, text)                                 \
    (__builtin_expect(!!(cond), 1)                                           \
         ? static_cast<void>(0)                                              \
         : ::strutil::internal::contract_fail((text), __FILE__, __LINE__,    \
                                              (func)))

#endif  // STRUTIL_INTERNAL_CONTRACT_H
