#pragma once

// The portable runtime: start and stop, sleep, debug output, locks, events,
// threads, files, address lookup and dynamic loading, over POSIX.
// Functions that can fail return 0 on success and -1 (or null) on failure,
// and keep the failure for Zyr_GetLastError / Zyr_GetSystemLastError.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include <netdb.h>

// ---- start and stop ------------------------------------------------------
// Reference counted: every successful Zyr_InitEx is matched by a Zyr_FiniEx.
int Zyr_InitEx();
// -1 when the runtime was not started.
int Zyr_FiniEx();

void Zyr_Sleep(unsigned int ms);

// ---- errors --------------------------------------------------------------
enum {
    ZYR_OK = 0,
    ZYR_ERR_PARAM = 1,   // bad argument
    ZYR_ERR_SYSTEM = 2,  // the system call failed; see Zyr_GetSystemLastError
    ZYR_ERR_EXIST = 3,   // the target exists
    ZYR_ERR_TIMEOUT = 4, // a wait timed out
};
// The runtime's own code of the calling thread's last failure.
int Zyr_GetLastError();
// The system's error number (errno) of the calling thread's last failure.
int Zyr_GetSystemLastError();

// ---- debug output --------------------------------------------------------
// printf-style text for a debugger. Written to stderr unless a hook is
// installed; Zyr_SetOutputDebugHook(nullptr, nullptr) restores stderr.
typedef void (*Zyr_OutputDebugHook)(const char* text, void* user);
void Zyr_OutputDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Zyr_SetOutputDebugHook(Zyr_OutputDebugHook hook, void* user);

// ---- mutex ---------------------------------------------------------------
// A recursive lock: the thread that holds it may take it again.
class Zyr_Mutex {
public:
    Zyr_Mutex() = default;
    Zyr_Mutex(const Zyr_Mutex&) = delete;
    Zyr_Mutex& operator=(const Zyr_Mutex&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }
    // Standard spellings, so std::lock_guard and friends work too.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a Zyr_Mutex for its scope.
class Zyr_Guard {
public:
    explicit Zyr_Guard(Zyr_Mutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~Zyr_Guard() { m_mutex.Unlock(); }
    Zyr_Guard(const Zyr_Guard&) = delete;
    Zyr_Guard& operator=(const Zyr_Guard&) = delete;

private:
    Zyr_Mutex& m_mutex;
};

// ---- events --------------------------------------------------------------
typedef struct Zyr_EventData* ZYR_EVENT;
enum { ZYR_WAIT_OBJECT_0 = 0, ZYR_WAIT_TIMEOUT = 1, ZYR_WAIT_FAILED = -1 };
enum { ZYR_INFINITE = -1 };
// An event, signalled at creation when initialState is non-zero. An
// auto-reset event wakes one waiter and resets itself; a manual-reset event
// stays signalled until Zyr_ResetEvent.
ZYR_EVENT Zyr_CreateEvent(int initialState, int manualReset = 0);
int Zyr_SetEvent(ZYR_EVENT event);
int Zyr_ResetEvent(ZYR_EVENT event);
// ZYR_WAIT_OBJECT_0 when the event is signalled, ZYR_WAIT_TIMEOUT after
// timeoutMs (ZYR_INFINITE: no limit), ZYR_WAIT_FAILED for a null event.
int Zyr_WaitForSingleObject(ZYR_EVENT event, int timeoutMs);
int Zyr_CloseEvent(ZYR_EVENT event);

// ---- threads -------------------------------------------------------------
typedef struct Zyr_ThreadData* ZYR_THREAD;
typedef unsigned int (*Zyr_ThreadProc)(void* arg);
// Starts proc(arg) on a new thread. stackSize 0 takes the default; priority
// and flags are accepted for the callers' sake (0); threadId, when given,
// receives a number identifying the thread. Null when no thread can be made.
ZYR_THREAD Zyr_Thread_Create(Zyr_ThreadProc proc, void* arg, std::size_t stackSize, int priority, int flags,
                             unsigned int* threadId);
// Waits for the thread to end and releases the handle (which is then gone).
int Zyr_Thread_Wait(ZYR_THREAD thread);

// ---- files ---------------------------------------------------------------
typedef struct Zyr_FileData* ZYR_FILE;
// Open flags, combined with |.
enum {
    ZYR_READ = 0x01,
    ZYR_WRITE = 0x02,
    ZYR_CREATE = 0x04,
    ZYR_APPEND = 0x08,
    ZYR_TRUNCATE = 0x10,
    ZYR_EXCL = 0x20,
};
// Permission attributes of a created file.
enum {
    ZYR_ATTR_READ = 0x1000,
    ZYR_ATTR_WRITE = 0x2000,
};
struct ZYR_FINFO {
    std::uint64_t size = 0;   // bytes
    std::int64_t mtime = 0;   // seconds since 1970-01-01 UTC
    bool isDirectory = false;
};
ZYR_FILE Zyr_OpenFile(const char* path, int flags, int mode);
// Reads up to size bytes; *done gets the count (0 at the end of the file).
int Zyr_ReadFile(ZYR_FILE file, void* buffer, std::size_t size, std::size_t* done);
// Writes all size bytes; *done, when given, gets the count written.
int Zyr_WriteFile(ZYR_FILE file, const void* buffer, std::size_t size, std::size_t* done = nullptr);
int Zyr_CloseFile(ZYR_FILE file);
int Zyr_FileStat(ZYR_FILE file, ZYR_FINFO* info);
// 0 when the path exists (mode 0) or is accessible as asked (R_OK, W_OK ...).
int Zyr_AccessFile(const char* path, int mode = 0);
int Zyr_DeleteFile(const char* path);
int Zyr_RenameFile(const char* from, const char* to);
// Copies the bytes of a regular file; with failIfExists set an existing
// destination is an error, else it is replaced.
int Zyr_CopyFile(const char* from, const char* to, int failIfExists);
// Creates one folder level; an existing folder counts as success.
int Zyr_MakeDir(const char* path);

// ---- addresses and libraries ---------------------------------------------
typedef struct addrinfo ZYR_ADDRINFO;
// Name lookup; *result must be released with Zyr_FreeAddressInfo.
int Zyr_GetAddressInfo(const char* node, const char* service, const ZYR_ADDRINFO* hints, ZYR_ADDRINFO** result);
void Zyr_FreeAddressInfo(ZYR_ADDRINFO* info);

typedef void* ZYR_DSO;
// Loads a shared library; null when it cannot be loaded.
ZYR_DSO Zyr_LoadDSo(const char* path);
