/* A C99 program built only against an installed libstrutil (headers and
 * library found through pkg-config or the .deb), calling one function of
 * each group. Exits 0 when every result is the documented one. */
#include <stdio.h>
#include <string.h>
#include <strutil.h>

#if !defined(STRUTIL_VERSION_MAJOR) || !defined(STRUTIL_VERSION_MINOR) || \
    !defined(STRUTIL_VERSION_PATCH)
#error "strutil.h gives no version macros"
#endif
#if STRUTIL_VERSION < STRUTIL_VERSION_OF(1, 0, 0)
#error "libstrutil 1.0.0 or later needed"
#endif

#ifndef EXPECTED_VERSION
#error "build with -DEXPECTED_VERSION=\"<pkg-config --modversion strutil>\""
#endif

/* Wrong results are counted here, and main turns any nonzero count into exit status 1. */
static int failures = 0;

/* A failed check is only printed and counted, so one run lists every wrong result. */
static void expect(int ok, const char *what) {
    if (!ok) {
        fprintf(stderr, "consumer: wrong result: %s\n", what);
        failures++;
    }
}

int main(void) {
    const char *list = "mode=auto;retries=3;";
    char mode[NVP_BUFSIZE];
    /* "-2147483648" is 11 characters, so with the terminator it fills all 12 bytes. */
    char digits[12];
    char text[] = "  tmp_file \t";
    const unsigned char euro[] = {0xE2, 0x82, 0xAC};
    uint16_t units[2];
    /* Starts at a value no right result gives, so a call that left it unset would fail the check
       for 3. */
    size_t consumed = 99;

    expect(strcmp(STRUTIL_VERSION_STRING, EXPECTED_VERSION) == 0,
           "STRUTIL_VERSION_STRING equals the package version");

    /* mode is uninitialised until nvp_find fills it, so the && must keep strcmp behind a
       successful find. */
    expect(nvp_find(list, "mode", mode, sizeof mode) && strcmp(mode, "auto") == 0,
           "nvp_find mode");
    expect(nvp_toint(list, "retries") == 3, "nvp_toint retries");

    /* INT_MIN is written as a subtraction because 2147483648 does not fit a 32-bit int. The
       expected return value points at the terminator. */
    expect(zq_itoa(digits, sizeof digits, -2147483647 - 1) == digits + 11 &&
               strcmp(digits, "-2147483648") == 0,
           "zq_itoa INT_MIN");
    expect(zq_isulong("4294967295") == 1 && zq_isulong("4294967296") == 0,
           "zq_isulong limits");

    zq_strip(text);
    expect(strcmp(zq_remove_prefix(text, "tmp_"), "file") == 0,
           "zq_strip then zq_remove_prefix");

    /* The three bytes carry 0x2, 0x02 and 0x2C: 0x2000 + 0x80 + 0x2C = 0x20AC, one unit from 3
       bytes. */
    expect(zqclib_UTF8toUCS2(euro, sizeof euro, units, 2, &consumed) == 1 &&
               units[0] == 0x20AC && consumed == 3,
           "zqclib_UTF8toUCS2 euro sign");
    expect(utf8_validate(euro, 2) == 0, "utf8_validate cut-off sequence");

    if (failures == 0)
        printf("consumer %s: all results as documented\n", STRUTIL_VERSION_STRING);
    return failures == 0 ? 0 : 1;
}
