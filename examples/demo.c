/* A small tour of libstrutil: reads a parameter list. */
#include <stdio.h>

#include "strutil.h"

int main(void) {
    const char *list = "mode=auto;retries=3;";
    char value[NVP_BUFSIZE];

    printf("list        %s\n", list);
    printf("valid       %s\n", nvp_valid_list(list) ? "yes" : "no");
    printf("pairs       %zu\n", nvp_paramcount(list));
    if (nvp_find(list, "mode", value, sizeof value))
        printf("mode        %s\n", value);
    printf("has timeout %s\n", nvp_exists(list, "timeout") ? "yes" : "no");
    return 0;
}
