// Guards the test harness itself: death tests must fail when nothing dies
// (under qemu-user a wrongly configured style was seen to pass), and a real
// contract violation must be reported in the expected format.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "strutil.h"
#include "support/contract_death.h"

namespace {

void survives() {}

TEST(Harness, DeathTestFailsWhenNothingDies) {
    EXPECT_NONFATAL_FAILURE(EXPECT_DEATH(survives(), ""), "");
}

TEST(Harness, DeathTestFailsOnWrongMessage) {
    EXPECT_NONFATAL_FAILURE(
        EXPECT_CONTRACT_DEATH(nvp_paramcount(nullptr), "nvp_paramcount",
                              "some other text"),
        "");
}

TEST(Harness, ContractMessageIsExact) {
    EXPECT_CONTRACT_DEATH(nvp_paramcount(nullptr), "nvp_paramcount",
                          "paramlist != ((void *)0)");
}

}  // namespace
