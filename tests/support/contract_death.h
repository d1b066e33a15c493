// Death tests for contract checks: the process must stop with glibc's
// assertion message for exactly this function and check text, from a source
// file named relative to the source root.
#ifndef STRUTIL_TEST_CONTRACT_DEATH_H
#define STRUTIL_TEST_CONTRACT_DEATH_H

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace strutil_test {

// Regex for "src/....cpp:LINE: func: Assertion `text' failed."
std::string contract_regex(std::string_view func, std::string_view text);

}  // namespace strutil_test

#define EXPECT_CONTRACT_DEATH(statement, func, text) \
    EXPECT_DEATH(statement, ::strutil_test::contract_regex((func), (text)))

#endif  // STRUTIL_TEST_CONTRACT_DEATH_H
