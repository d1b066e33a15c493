/* A C program that breaks a contract: zq_toint("abc"). The library must stop
 * it through the C library's assertion routine, so it never reaches its
 * end. Built and run by scripts/check-integrator.sh against the musl build,
 * which checks the line musl prints. */
#include <stdio.h>
#include <strutil.h>

int main(void) {
    printf("zq_toint returned %d\n", zq_toint("abc"));
    return 0;
}
