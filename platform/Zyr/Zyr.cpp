/*
 * Wraps threads, events, files, address look-up and library loading of a POSIX system behind plain
 * functions and opaque handles. Failures go through fail or failSystem, which store a library code
 * and a system code for the calling thread; successes leave both as they were, so they mean
 * something only right after a failed call. Handles are heap objects that belong to the caller
 * until the matching close or wait call deletes them. The start count and the debug hook are the
 * state shared between threads, each under its own mutex.
 */
#include "platform/Zyr/Zyr.h"

#include "platform/Base/StringUtil.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_initMutex;
// Only counted: no other function here asks whether the library was started.
int g_initCount = 0; // guarded by g_initMutex

thread_local int t_lastError = ZYR_OK;
thread_local int t_systemError = 0;

// Sets both codes together, so a failure without a system cause shows 0 and not the errno of an
// earlier one. The -1 lets callers return the call directly.
int fail(int code, int systemError = 0)
{
    t_lastError = code;
    t_systemError = systemError;
    return -1;
}

// Must run straight after the failing system call, because a further call may overwrite errno.
int failSystem()
{
    return fail(ZYR_ERR_SYSTEM, errno);
}

// The debug hook and its argument, replaced as a pair under the mutex.
std::mutex g_hookMutex;
Zyr_OutputDebugHook g_hook = nullptr;
void* g_hookUser = nullptr;

} // namespace

// An event holds one flag and not a count: two sets before a wait release one waiter of an
// automatic event.
struct Zyr_EventData {
    // Guards signalled; cv wakes waiters.
    std::mutex mutex;
    std::condition_variable cv;
    bool signalled = false;
    bool manualReset = false;
};

struct Zyr_ThreadData {
    std::thread thread;
};

struct Zyr_FileData {
    int fd = -1;
};

int Zyr_InitEx()
{
    std::lock_guard<std::mutex> lock(g_initMutex);
    ++g_initCount;
    return 0;
}

int Zyr_FiniEx()
{
    std::lock_guard<std::mutex> lock(g_initMutex);
    if (g_initCount == 0) {
        return fail(ZYR_ERR_PARAM);
    }
    --g_initCount;
    return 0;
}

void Zyr_Sleep(unsigned int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int Zyr_GetLastError()
{
    return t_lastError;
}

int Zyr_GetSystemLastError()
{
    return t_systemError;
}

// The text is formatted before the lock is taken, but the hook runs under it. A hook is therefore
// no longer running once its replacement has returned, and it must not call this function or the
// setter itself, since the mutex is not recursive.
void Zyr_OutputDebug(const char* format, ...)
{
    if (!format) {
        return;
    }
    va_list args;
    va_start(args, format);
    const std::string text = Base::StringUtil::FormatStringV(format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(g_hookMutex);
    if (g_hook) {
        g_hook(text.c_str(), g_hookUser);
    } else {
        std::fputs(text.c_str(), stderr);
    }
}

void Zyr_SetOutputDebugHook(Zyr_OutputDebugHook hook, void* user)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = hook;
    g_hookUser = hook ? user : nullptr;
}

ZYR_EVENT Zyr_CreateEvent(int initialState, int manualReset)
{
    auto* event = new Zyr_EventData;
    event->signalled = initialState != 0;
    event->manualReset = manualReset != 0;
    return event;
}

int Zyr_SetEvent(ZYR_EVENT event)
{
    if (!event) {
        return fail(ZYR_ERR_PARAM);
    }
    std::lock_guard<std::mutex> lock(event->mutex);
    event->signalled = true;
    // A manual event stays signalled and lets all waiters through; an automatic one is used up by
    // a single waiter, so waking one is enough.
    if (event->manualReset) {
        event->cv.notify_all();
    } else {
        event->cv.notify_one();
    }
    return 0;
}

int Zyr_ResetEvent(ZYR_EVENT event)
{
    if (!event) {
        return fail(ZYR_ERR_PARAM);
    }
    std::lock_guard<std::mutex> lock(event->mutex);
    event->signalled = false;
    return 0;
}

// A negative timeout waits without limit, and 0 tests the flag without blocking. The predicate
// makes an event that was set earlier count at once and ignores spurious wake-ups.
int Zyr_WaitForSingleObject(ZYR_EVENT event, int timeoutMs)
{
    if (!event) {
        fail(ZYR_ERR_PARAM);
        return ZYR_WAIT_FAILED;
    }
    std::unique_lock<std::mutex> lock(event->mutex);
    auto ready = [event] { return event->signalled; };
    if (timeoutMs < 0) {
        event->cv.wait(lock, ready);
    } else if (!event->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        t_lastError = ZYR_ERR_TIMEOUT;
        return ZYR_WAIT_TIMEOUT;
    }
    // The flag is cleared under the lock that saw it set, so no second waiter can take the same
    // signal.
    if (!event->manualReset) {
        event->signalled = false;
    }
    return ZYR_WAIT_OBJECT_0;
}

int Zyr_CloseEvent(ZYR_EVENT event)
{
    if (!event) {
        return fail(ZYR_ERR_PARAM);
    }
    // No thread may still be waiting on the event or use it later, as its mutex goes with it.
    delete event;
    return 0;
}

// Runs proc(arg) on a new thread; arg is passed as a bare pointer, so what it points to must
// outlive its use there. The id is a running number from 1, not the system's, and is written after
// the start, so the new thread may run before the caller has it.
ZYR_THREAD Zyr_Thread_Create(Zyr_ThreadProc proc, void* arg, std::size_t /*stackSize*/, int /*priority*/,
                             int /*flags*/, unsigned int* threadId)
{
    if (!proc) {
        fail(ZYR_ERR_PARAM);
        return nullptr;
    }
    static std::atomic<unsigned int> nextId{1};
    auto* handle = new Zyr_ThreadData;
    // std::thread throws when the system cannot start a thread; the exception becomes a null
    // handle with the system's code.
    try {
        handle->thread = std::thread([proc, arg] { proc(arg); });
    } catch (const std::system_error& e) {
        delete handle;
        fail(ZYR_ERR_SYSTEM, e.code().value());
        return nullptr;
    }
    if (threadId) {
        *threadId = nextId.fetch_add(1);
    }
    return handle;
}

// Joins the thread and frees the handle, so a handle can be waited for once.
int Zyr_Thread_Wait(ZYR_THREAD thread)
{
    if (!thread) {
        return fail(ZYR_ERR_PARAM);
    }
    // A thread joining itself would never finish; the call is refused and the handle stays valid.
    if (thread->thread.get_id() == std::this_thread::get_id()) {
        return fail(ZYR_ERR_PARAM, EDEADLK);
    }
    if (thread->thread.joinable()) {
        thread->thread.join();
    }
    delete thread;
    return 0;
}

ZYR_FILE Zyr_OpenFile(const char* path, int flags, int mode)
{
    if (!path || !(flags & (ZYR_READ | ZYR_WRITE))) {
        fail(ZYR_ERR_PARAM);
        return nullptr;
    }
    int oflags = O_CLOEXEC;
    // The access modes are not bits that can be joined: on Linux O_RDONLY is 0 and O_WRONLY is 1,
    // so reading and writing needs O_RDWR.
    if ((flags & ZYR_READ) && (flags & ZYR_WRITE)) {
        oflags |= O_RDWR;
    } else if (flags & ZYR_WRITE) {
        oflags |= O_WRONLY;
    } else {
        oflags |= O_RDONLY;
    }
    if (flags & ZYR_CREATE) {
        oflags |= O_CREAT;
    }
    if (flags & ZYR_APPEND) {
        oflags |= O_APPEND;
    }
    if (flags & ZYR_TRUNCATE) {
        oflags |= O_TRUNC;
    }
    if (flags & ZYR_EXCL) {
        oflags |= O_EXCL;
    }
    // Created files are readable by everyone and writable by the owner
    // unless the caller asks for read-only.
    mode_t perms = 0644;
    // Read-only alone gives 0444; both attributes, or neither, give 0644. This matters only when
    // the file is created, and the process umask may remove further bits.
    if ((mode & ZYR_ATTR_READ) && !(mode & ZYR_ATTR_WRITE)) {
        perms = 0444;
    }
    const int fd = ::open(path, oflags, perms);
    if (fd < 0) {
        failSystem();
        return nullptr;
    }
    auto* file = new Zyr_FileData;
    file->fd = fd;
    return file;
}

// Makes one successful read, which may deliver fewer bytes than asked for; a return of 0 with
// `done` at 0 for a non-zero size means the end of the file.
int Zyr_ReadFile(ZYR_FILE file, void* buffer, std::size_t size, std::size_t* done)
{
    if (done) {
        *done = 0;
    }
    if (!file || (!buffer && size)) {
        return fail(ZYR_ERR_PARAM);
    }
    ssize_t n;
    do {
        n = ::read(file->fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return failSystem();
    }
    if (done) {
        *done = static_cast<std::size_t>(n);
    }
    return 0;
}

// Repeats until everything is written: if 60 of 100 bytes are taken, the next write starts at
// offset 60 with 40 left. After a failure `done` tells how much was written before it.
int Zyr_WriteFile(ZYR_FILE file, const void* buffer, std::size_t size, std::size_t* done)
{
    if (done) {
        *done = 0;
    }
    if (!file || (!buffer && size)) {
        return fail(ZYR_ERR_PARAM);
    }
    const char* p = static_cast<const char*>(buffer);
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(file->fd, p + written, size - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (done) {
                *done = written;
            }
            return failSystem();
        }
        written += static_cast<std::size_t>(n);
    }
    if (done) {
        *done = written;
    }
    return 0;
}

// The handle is gone even when close reports an error, so the call must not be repeated.
int Zyr_CloseFile(ZYR_FILE file)
{
    if (!file) {
        return fail(ZYR_ERR_PARAM);
    }
    const int rc = ::close(file->fd);
    delete file;
    return rc == 0 ? 0 : failSystem();
}

int Zyr_FileStat(ZYR_FILE file, ZYR_FINFO* info)
{
    if (!file || !info) {
        return fail(ZYR_ERR_PARAM);
    }
    struct stat st;
    if (::fstat(file->fd, &st) != 0) {
        return failSystem();
    }
    info->size = static_cast<std::uint64_t>(st.st_size);
    info->mtime = static_cast<std::int64_t>(st.st_mtime);
    info->isDirectory = S_ISDIR(st.st_mode);
    return 0;
}

int Zyr_AccessFile(const char* path, int mode)
{
    if (!path) {
        return fail(ZYR_ERR_PARAM);
    }
    // A mode other than 0 goes to access unchanged, so it has to be made of that call's own bits.
    return ::access(path, mode == 0 ? F_OK : mode) == 0 ? 0 : failSystem();
}

int Zyr_DeleteFile(const char* path)
{
    if (!path) {
        return fail(ZYR_ERR_PARAM);
    }
    // Removes the name only; a file that is still open keeps its contents until it is closed.
    return ::unlink(path) == 0 ? 0 : failSystem();
}

int Zyr_RenameFile(const char* from, const char* to)
{
    if (!from || !to) {
        return fail(ZYR_ERR_PARAM);
    }
    // An existing target file is replaced in one step; a move to another file system fails.
    return ::rename(from, to) == 0 ? 0 : failSystem();
}

int Zyr_CopyFile(const char* from, const char* to, int failIfExists)
{
    if (!from || !to) {
        return fail(ZYR_ERR_PARAM);
    }
    const int in = ::open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return failSystem();
    }
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno ? errno : EINVAL;
        ::close(in);
        return fail(ZYR_ERR_SYSTEM, err);
    }
    // Copying a file onto itself would truncate it before reading.
    struct stat dst;
    // stat follows links, so comparing device and inode also finds the source behind a symbolic or
    // hard link.
    if (::stat(to, &dst) == 0) {
        if (failIfExists) {
            ::close(in);
            return fail(ZYR_ERR_EXIST, EEXIST);
        }
        if (dst.st_dev == st.st_dev && dst.st_ino == st.st_ino) {
            ::close(in);
            return fail(ZYR_ERR_PARAM, EINVAL);
        }
    }
    // O_EXCL covers a target that appears between the check above and this open. The source's
    // permission bits apply only to a newly created target.
    const int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0),
                           st.st_mode & 0777);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return fail(err == EEXIST ? ZYR_ERR_EXIST : ZYR_ERR_SYSTEM, err);
    }
    std::vector<char> buffer(64 * 1024);
    int result = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            result = failSystem();
            break;
        }
        ssize_t off = 0;
        // A write may take less than offered: of 65536 bytes, 40000 may go first and 25536 in the
        // next round.
        while (off < n) {
            const ssize_t w = ::write(out, buffer.data() + off, static_cast<std::size_t>(n - off));
            if (w < 0) {
                if (errno == EINTR) {
                    continue;
                }
                result = failSystem();
                break;
            }
            off += w;
        }
        // The break above leaves only the inner loop; this one ends the copy.
        if (result != 0) {
            break;
        }
    }
    ::close(in);
    // Closing can report a write error that was delayed until now. An earlier error is kept, since
    // it came first.
    if (::close(out) != 0 && result == 0) {
        result = failSystem();
    }
    if (result != 0) {
        ::unlink(to); // leave no half-copied file behind
    }
    return result;
}

// A directory that already exists, even through a link, counts as a success; missing parents are
// not created. If a plain file has the name, the result is ZYR_ERR_EXIST.
int Zyr_MakeDir(const char* path)
{
    if (!path || !*path) {
        return fail(ZYR_ERR_PARAM);
    }
    if (::mkdir(path, 0755) == 0) {
        return 0;
    }
    // Saved because the stat below may change errno.
    const int err = errno;
    struct stat st;
    if (err == EEXIST && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
        return 0;
    }
    return fail(err == EEXIST ? ZYR_ERR_EXIST : ZYR_ERR_SYSTEM, err);
}

int Zyr_GetAddressInfo(const char* node, const char* service, const ZYR_ADDRINFO* hints, ZYR_ADDRINFO** result)
{
    if (!node && !service) {
        return fail(ZYR_ERR_PARAM);
    }
    ZYR_ADDRINFO* found = nullptr;
    const int rc = ::getaddrinfo(node, service, hints, &found);
    if (rc != 0) {
        // getaddrinfo returns its own error numbers, so the system code holds one of those unless
        // EAI_SYSTEM points to errno.
        return fail(ZYR_ERR_SYSTEM, rc == EAI_SYSTEM ? errno : rc);
    }
    // With no place for the result the call only tests whether the name resolves; otherwise the
    // caller frees the list through Zyr_FreeAddressInfo.
    if (result) {
        *result = found;
    } else {
        ::freeaddrinfo(found);
    }
    return 0;
}

void Zyr_FreeAddressInfo(ZYR_ADDRINFO* info)
{
    if (info) {
        ::freeaddrinfo(info);
    }
}

ZYR_DSO Zyr_LoadDSo(const char* path)
{
    if (!path) {
        fail(ZYR_ERR_PARAM);
        return nullptr;
    }
    // RTLD_NOW makes an unresolved symbol fail here and not at its first use; RTLD_LOCAL keeps the
    // library's symbols from those loaded later.
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlopen explains failures through dlerror and not errno, so ENOENT is stored whatever the
        // cause.
        fail(ZYR_ERR_SYSTEM, ENOENT);
    }
    return handle;
}
