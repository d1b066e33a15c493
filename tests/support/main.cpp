#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

// gcc's --coverage runtime writes its counts at exit; a death test's child
// aborts instead, and every contract-failure branch would look untaken. The
// runtime's dump routine is declared weak: present, it marks a coverage
// build, and a SIGABRT then ends the process through exit() with the status
// of the signal, so that each module's runtime writes its counts. That of
// the shared library is hidden behind its version script and is reached
// only by exit(), not by calling __gcov_dump from here. In other builds the
// routine is null and nothing is installed.
extern "C" void __gcov_dump(void) __attribute__((weak));

namespace {

void exit_writing_counts(int sig) { exit(128 + sig); }

}  // namespace

int main(int argc, char **argv) {
    if (__gcov_dump != nullptr) signal(SIGABRT, exit_writing_counts);
    testing::InitGoogleTest(&argc, argv);
    // qemu-user does not follow the re-exec of the "threadsafe" style, under
    // which a death test whose statement never dies can pass; "fast" forks.
    GTEST_FLAG_SET(death_test_style, "fast");
    return RUN_ALL_TESTS();
}
