#include "src/Rastrel/offline_lib/offline_log.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "src/Rastrel/offline_lib/offline_engine.h"

typedef struct {
    const char *name;
    int threshold;
    int flags;
} log_module;

enum { LOG_FLAG_LINE = 1, LOG_FLAG_FUNC = 2, LOG_FLAG_FILE = 4 };

static const log_module k_modules[2] = {
    {"OFFLINE_LIB", 6, 7},
    {"OTHER", 2, 7},
};
static const log_module k_other_module = {"OTHER", 2, 0};

/* Set once by the host, read by every engine thread. */
static Offline_Log_Sink g_sink = NULL;

void Offline_Log_Set_Sink(Offline_Log_Sink sink)
{
    __atomic_store_n(&g_sink, sink, __ATOMIC_RELEASE);
}

static const char *const k_level_tags[8] = {"NON",     "ERROR", "ERROR", "WARNING",
                                            "WARNING", "DEBUG", "DEBUG", "DEBUG"};

/* Appends one formatted piece when it fits; the line stays shorter than the
 * buffer so that the newline slot at the end is never overwritten. */
static size_t append_piece(char *line, size_t used, const char *fmt, ...) OFFLINE_LOG_PRINTF_ATTR(3, 4);
static size_t append_piece(char *line, size_t used, const char *fmt, ...)
{
    if (used >= OFFLINE_LOG_LINE_MAX - 1) {
        return used;
    }
    va_list args;
    va_start(args, fmt);
    int n = vsnprintf(line + used, OFFLINE_LOG_LINE_MAX - used, fmt, args);
    va_end(args);
    if (n <= 0) {
        line[used] = '\0';
        return used;
    }
    if (used + (size_t)n >= OFFLINE_LOG_LINE_MAX) {
        line[used] = '\0';
        return used;
    }
    return used + (size_t)n;
}

void Offline_Log_Print(int level, int module, const char *file, unsigned int line_no, const char *func,
                       const char *format, ...)
{
    if (file == NULL || func == NULL || format == NULL) {
        return;
    }
    if (level > 7 || level < 0) {
        level = OFFLINE_LOG_RT_ERROR;
    }
    const log_module *mod = (module >= 0 && module < 2) ? &k_modules[module] : &k_other_module;
    if (level == OFFLINE_LOG_NON || level > mod->threshold) {
        return;
    }

    char line[OFFLINE_LOG_LINE_MAX];
    memset(line, 0, sizeof(line));
    size_t used = append_piece(line, 0, "[%s][%s]", mod->name, k_level_tags[level]);
    if (mod->flags & LOG_FLAG_FILE) {
        used = append_piece(line, used, "[%s", file);
        if (mod->flags & LOG_FLAG_LINE) {
            used = append_piece(line, used, " %u]", line_no);
        } else {
            used = append_piece(line, used, "]");
        }
    }
    if (mod->flags & LOG_FLAG_FUNC) {
        used = append_piece(line, used, "[%s]", func);
    }
    if (used < OFFLINE_LOG_LINE_MAX - 1) {
        /* The message is cut to the space left; vsnprintf never writes past it. */
        va_list args;
        va_start(args, format);
        vsnprintf(line + used, OFFLINE_LOG_LINE_MAX - used, format, args);
        va_end(args);
    }
    /* A message that filled the buffer still ends with a newline. */
    line[OFFLINE_LOG_LINE_MAX - 2] = '\n';
    line[OFFLINE_LOG_LINE_MAX - 1] = '\0';
    const Offline_Log_Sink sink = __atomic_load_n(&g_sink, __ATOMIC_ACQUIRE);
    if (sink != NULL) {
        sink(level, line);
        return;
    }
    /* The finished line is data, never a format. */
    printf("%s", line);
}

int display(void *ptr, void *flag)
{
    if (ptr != NULL && flag != NULL) {
        OFFLINE_LOG_INFO("display is a placeholder.\n");
    } else {
        OFFLINE_LOG_ERR("Input parameters error.\n");
    }
    return 0;
}
