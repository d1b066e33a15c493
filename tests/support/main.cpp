#include <gtest/gtest.h>

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    // qemu-user does not follow the re-exec of the "threadsafe" style, under
    // which a death test whose statement never dies can pass; "fast" forks.
    GTEST_FLAG_SET(death_test_style, "fast");
    return RUN_ALL_TESTS();
}
