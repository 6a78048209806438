/*
 * The engine log print: one tagged line per call,
 * "[module][level][file line][function]message", on standard output or
 * through the host's sink.
 */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Levels; a level above 7 is printed as level 2. */
enum {
    OFFLINE_LOG_NON = 0,
    OFFLINE_LOG_SYS_ERROR = 1,
    OFFLINE_LOG_RT_ERROR = 2,
    OFFLINE_LOG_KEY_WARN = 3,
    OFFLINE_LOG_NORMAL_WARN = 4,
    OFFLINE_LOG_DEBUG_NOTICE = 5,
    OFFLINE_LOG_DEBUG_INFO = 6,
    OFFLINE_LOG_DEBUG_ALL = 7
};

/* Modules; any other index prints as "OTHER" with threshold 2 and no flags. */
enum { OFFLINE_LOG_MODULE_OFFLINE_LIB = 0, OFFLINE_LOG_MODULE_OTHER = 1 };

/* Longest line, newline and terminator included. */
#define OFFLINE_LOG_LINE_MAX 250

#if defined(__GNUC__)
#define OFFLINE_LOG_PRINTF_ATTR(f, a) __attribute__((format(printf, f, a)))
#else
#define OFFLINE_LOG_PRINTF_ATTR(f, a)
#endif

void Offline_Log_Print(int level, int module, const char *file, unsigned int line, const char *func,
                       const char *format, ...) OFFLINE_LOG_PRINTF_ATTR(6, 7);

/* Where finished lines go instead of standard output: the host's log. The
 * sink gets the line's level (1 to 7) and the whole line with its newline;
 * it may be called from any thread that runs the engine. A null sink (the
 * start) prints to standard output. */
typedef void (*Offline_Log_Sink)(int level, const char *line);
void Offline_Log_Set_Sink(Offline_Log_Sink sink);

#ifdef __FILE_NAME__
#define OFFLINE_LOG_FILE __FILE_NAME__
#else
#define OFFLINE_LOG_FILE __FILE__
#endif

/* Engine failures (level 2) and progress (level 6). */
#define OFFLINE_LOG_ERR(...) \
    Offline_Log_Print(OFFLINE_LOG_RT_ERROR, OFFLINE_LOG_MODULE_OFFLINE_LIB, OFFLINE_LOG_FILE, __LINE__, __func__, __VA_ARGS__)
#define OFFLINE_LOG_INFO(...) \
    Offline_Log_Print(OFFLINE_LOG_DEBUG_INFO, OFFLINE_LOG_MODULE_OFFLINE_LIB, OFFLINE_LOG_FILE, __LINE__, __func__, __VA_ARGS__)

#ifdef __cplusplus
}
#endif
