// Death tests for contract checks: the process must stop with glibc's
// assertion message for exactly this function and check text, from a source
// file named relative to the source root.
#ifndef STRUTIL_TEST_CONTRACT_DEATH_H
#define STRUTIL_TEST_CONTRACT_DEATH_H

#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace strutil_test {

// Regex for "src/....cpp:LINE: func: Assertion `text' failed."
std::string contract_regex(std::string_view func, std::string_view text);

}  // namespace strutil_test

#define EXPECT_CONTRACT_DEATH(statement, func, text) \
    EXPECT_DEATH(statement, ::strutil_test::contract_regex((func), (text)))

namespace strutil_test {

// One row of a table of contract violations: a call that must stop the
// process, and the function name and check text it must report.
struct DeathCase {
    const char *label;
    std::function<void()> call;
    const char *func;
    const char *text;
};

// Runs every row as a death test; a failure names its row.
template <typename Cases>
void expect_contract_deaths(const Cases &cases) {
    for (const DeathCase &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_CONTRACT_DEATH(c.call(), c.func, c.text);
    }
}

}  // namespace strutil_test

#endif  // STRUTIL_TEST_CONTRACT_DEATH_H
