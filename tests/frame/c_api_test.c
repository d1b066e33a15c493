/* The public headers compile as C11 and the library links from C. */
#include <stdio.h>
#include <string.h>

#include "strutil.h"

int main(void) {
    char value[NVP_BUFSIZE];
    const char *list = "mode=auto;retries=3;";
    if (!nvp_valid_list(list) || nvp_paramcount(list) != 2) {
        fputs("nvp_valid_list/nvp_paramcount failed\n", stderr);
        return 1;
    }
    if (!nvp_find(list, "mode", value, sizeof value) ||
        strcmp(value, "auto") != 0) {
        fputs("nvp_find failed\n", stderr);
        return 1;
    }
    puts("C API: ok");
    return 0;
}
