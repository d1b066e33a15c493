/*
 * Builds the pattern a death test looks for, with function name and check text escaped so that
 * they match literally.
 */
#include "support/contract_death.h"

namespace strutil_test {

namespace {

std::string escape_regex(std::string_view text) {
    std::string out;
    for (char c : text) {
        // The check text "f(a)" becomes "f\(a\)"; unescaped, the parentheses would form a group.
        if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::string contract_regex(std::string_view func, std::string_view text) {
    return ": src/[a-z_/]+\\.(cpp|h):[0-9]+: " + escape_regex(func) +
           ": Assertion `" + escape_regex(text) + "' failed\\.";
}

}  // namespace strutil_test
