/* rastrel-demo <routine> <path>: runs one engine demonstration routine. */
#include <stdio.h>
#include <string.h>

#include "src/Rastrel/offline_lib/demo/offline_demo.h"

/* Runs the one demonstration routine whose table name equals the first argument and hands it the
   second argument as a path. main searches k_routines from the top, and usage prints the same
   table, so a new row becomes both callable and listed. */
typedef struct {
    const char *name;
    void (*run)(const char *path);
} demo_routine;

static const demo_routine k_routines[] = {
    {"pic_decompose", pic_decompose_demo},
    {"aic_pic_decompose", aic_pic_decompose_demo},
    {"pic_generate", pic_generate_demo},
    {"aic_pic_generate", aic_pic_generate_demo},
    {"pic_generate_online", pic_generate_online_demo},
    {"pic_type_test", pic_type_test_demo},
    {"pic_write", pic_write_demo},
    {"video_generate", video_generate_demo},
    {"video_decompose", video_decompose_demo},
};

static void usage(const char *program)
{
    fprintf(stderr, "usage: %s <routine> <path>\nroutines:\n", program);
    for (size_t i = 0; i < sizeof(k_routines) / sizeof(k_routines[0]); ++i) {
        fprintf(stderr, "  %s\n", k_routines[i].name);
    }
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        usage(argv[0]);
        return 2;
    }
    for (size_t i = 0; i < sizeof(k_routines) / sizeof(k_routines[0]); ++i) {
        if (strcmp(argv[1], k_routines[i].name) == 0) {
            k_routines[i].run(argv[2]);
            fflush(stdout);
            /* The routines return void, so 0 means only that one was found and ran, not that its
               work succeeded. */
            return 0;
        }
    }
    fprintf(stderr, "unknown routine: %s\n", argv[1]);
    usage(argv[0]);
    return 2;
}
