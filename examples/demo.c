/* A short tour of libstrutil: one call or two from each group, printed.
 * Built with the library as its example (scripts/build.sh and the test
 * suites run it); the README compiles it against an installed copy. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "strutil.h"

int main(void) {
    /* Parameter lists. */
    const char *list = "mode=auto;retries=3;ratio=0.75;";
    char mode[NVP_BUFSIZE];
    printf("list        %s (%s, %zu pairs)\n", list,
           nvp_valid_list(list) ? "valid" : "invalid", nvp_paramcount(list));
    if (nvp_find(list, "mode", mode, sizeof mode)) printf("mode        %s\n", mode);
    printf("retries     %d\n", nvp_toint(list, "retries"));
    printf("ratio       %g\n", nvp_todouble(list, "ratio"));
    printf("timeout?    %s\n", nvp_exists(list, "timeout") ? "yes" : "no");

    /* Numbers. */
    printf("\"4294967295\" is %s int, %s unsigned int\n",
           zq_isint("4294967295") ? "an" : "not an",
           zq_isuint("4294967295") ? "an" : "not an");
    char num[12];
    zq_itoa(num, sizeof num, -2147483647 - 1);
    printf("zq_itoa     %s\n", num);
    zq_utox(num, sizeof num, 48879u);
    printf("zq_utox     %s\n", num);
    const unsigned char bytes[] = {0xde, 0xad, 0x0a};
    char hex[2 * sizeof bytes + 1];
    zq_byte2hex(hex, sizeof hex, bytes, sizeof bytes);
    printf("zq_byte2hex %s\n", hex);

    /* String editing. */
    char text[] = "  \tTMP_report.txt \n";
    zq_strip(text);
    zq_remove_prefix_nocase(text, "tmp_");
    printf("edited      \"%s\"\n", text);
    const char *const commands[] = {"get", "set", "reset", NULL};
    const char *line = "SET volume 3";
    printf("keyword     %d\n", zq_caselookup(commands, line, 3));

    /* Unicode. */
    const uint16_t units[] = {0x0041, 0x00E9, 0x20AC};
    unsigned char utf8[16];
    size_t consumed;
    size_t n = zqclib_UCS2toUTF8(units, 3, utf8, sizeof utf8, &consumed);
    printf("UTF-8      ");
    for (size_t i = 0; i < n; ++i) printf(" %02X", utf8[i]);
    printf(" (%s)\n", utf8_validate(utf8, n) ? "valid" : "invalid");
    uint16_t back[4];
    n = zqclib_UTF8toUCS2(utf8, n, back, 4, &consumed);
    printf("UCS-2      ");
    for (size_t i = 0; i < n; ++i) printf(" %04X", back[i]);
    printf("\n");
    return 0;
}
