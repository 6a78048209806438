/*
 * Exercises the Zyr platform calls against the running system: reference-counted init, files and
 * folders in temporary directories, events, threads, a recursive mutex, the debug output hook and
 * address lookup. The file tests go through two helpers that are themselves built on the Zyr file
 * calls. The thread test shares one Heartbeat between the test and its worker and ends the worker
 * through an event.
 */
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Zyr/Zyr.h"

namespace {

// Returns a marker text when the file can't be opened, so a missing file differs from an empty one
// in a comparison.
std::string readAll(const std::string& path)
{
    ZYR_FILE f = Zyr_OpenFile(path.c_str(), ZYR_READ, ZYR_ATTR_READ);
    if (!f) {
        return "<missing>";
    }
    std::string out;
    // Deliberately smaller than the test data, so the loop has to join partial reads: 24 bytes
    // arrive as 7, 7, 7 and 3, and the next read sets n to 0 and ends it.
    char buf[7];
    std::size_t n = 0;
    while (Zyr_ReadFile(f, buf, sizeof buf, &n) == 0 && n > 0) {
        out.append(buf, n);
    }
    Zyr_CloseFile(f);
    return out;
}

bool writeFile(const std::string& path, const std::string& data)
{
    // The flags and mode the local-data writers pass.
    ZYR_FILE f = Zyr_OpenFile(path.c_str(), 22, 8192);
    if (!f) {
        return false;
    }
    const bool ok = Zyr_WriteFile(f, data.data(), data.size()) == 0;
    // The close comes first in the condition, so the handle is released even when the write
    // failed.
    return Zyr_CloseFile(f) == 0 && ok;
}

} // namespace

TEST(Zyr, InitAndFiniAreReferenceCounted)
{
    // The count starts at zero, so this must run before any init is outstanding; two inits then
    // need two finis, and the third fini fails again.
    EXPECT_EQ(Zyr_FiniEx(), -1);
    EXPECT_EQ(Zyr_InitEx(), 0);
    EXPECT_EQ(Zyr_InitEx(), 0);
    EXPECT_EQ(Zyr_FiniEx(), 0);
    EXPECT_EQ(Zyr_FiniEx(), 0);
    EXPECT_EQ(Zyr_FiniEx(), -1);
}

TEST(Zyr, FilesWriteReadStatCopyRenameDelete)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    const std::string a = base + "/a.bin", b = base + "/b.bin", c = base + "/c.bin";
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after 17 characters. A text-mode or zero-terminated copy would fail the comparisons below.
    const std::string data("line one\nline two\0binary", 24);

    ASSERT_TRUE(writeFile(a, data));
    EXPECT_EQ(Zyr_AccessFile(a.c_str()), 0);
    EXPECT_EQ(readAll(a), data);

    ZYR_FILE f = Zyr_OpenFile(a.c_str(), 1, 4096);
    ASSERT_NE(f, nullptr);
    ZYR_FINFO info;
    ASSERT_EQ(Zyr_FileStat(f, &info), 0);
    EXPECT_EQ(info.size, data.size());
    EXPECT_FALSE(info.isDirectory);
    Zyr_CloseFile(f);

    EXPECT_EQ(Zyr_CopyFile(a.c_str(), b.c_str(), 1), 0);
    EXPECT_EQ(readAll(b), data);
    // fail-if-exists keeps the destination; without it the copy replaces it.
    ASSERT_TRUE(writeFile(c, "other"));
    EXPECT_EQ(Zyr_CopyFile(a.c_str(), c.c_str(), 1), -1);
    // Read directly after the failed copy, before further Zyr calls can change the last error.
    EXPECT_EQ(Zyr_GetLastError(), ZYR_ERR_EXIST);
    EXPECT_EQ(readAll(c), "other");
    EXPECT_EQ(Zyr_CopyFile(a.c_str(), c.c_str(), 0), 0);
    EXPECT_EQ(readAll(c), data);
    // A copy onto itself must not destroy the file.
    EXPECT_EQ(Zyr_CopyFile(a.c_str(), a.c_str(), 0), -1);
    EXPECT_EQ(readAll(a), data);

    EXPECT_EQ(Zyr_RenameFile(b.c_str(), (base + "/renamed").c_str()), 0);
    EXPECT_NE(Zyr_AccessFile(b.c_str()), 0);
    EXPECT_EQ(Zyr_DeleteFile((base + "/renamed").c_str()), 0);
    // The second delete fails because the first one worked, and the system error tells why.
    EXPECT_EQ(Zyr_DeleteFile((base + "/renamed").c_str()), -1);
    EXPECT_EQ(Zyr_GetSystemLastError(), ENOENT);
}

TEST(Zyr, FailuresReportErrorsInsteadOfCrashing)
{
    EXPECT_EQ(Zyr_OpenFile("/nonexistent/dir/file", ZYR_READ, 0), nullptr);
    EXPECT_EQ(Zyr_GetLastError(), ZYR_ERR_SYSTEM);
    EXPECT_EQ(Zyr_GetSystemLastError(), ENOENT);
    EXPECT_EQ(Zyr_OpenFile(nullptr, ZYR_READ, 0), nullptr);
    EXPECT_EQ(Zyr_CopyFile("/nonexistent/a", "/nonexistent/b", 0), -1);
    EXPECT_EQ(Zyr_WriteFile(nullptr, "x", 1), -1);
    EXPECT_EQ(Zyr_CloseFile(nullptr), -1);
    EXPECT_EQ(Zyr_AccessFile(nullptr), -1);
}

TEST(Zyr, MakeDirCreatesOneLevelAndAcceptsAnExistingFolder)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    EXPECT_EQ(Zyr_MakeDir((base + "/one").c_str()), 0);
    EXPECT_EQ(Zyr_MakeDir((base + "/one").c_str()), 0);
    EXPECT_EQ(Zyr_MakeDir((base + "/x/y").c_str()), -1); // parent missing
    ASSERT_TRUE(writeFile(base + "/file", "f"));
    // An existing path is accepted just when it is a folder; a plain file of that name is a
    // failure.
    EXPECT_EQ(Zyr_MakeDir((base + "/file").c_str()), -1);
}

TEST(Zyr, EventWaitsReportSignalOrTimeout)
{
    ZYR_EVENT autoReset = Zyr_CreateEvent(0);
    EXPECT_EQ(Zyr_WaitForSingleObject(autoReset, 1), ZYR_WAIT_TIMEOUT);
    Zyr_SetEvent(autoReset);
    // A timeout of 0 polls. The successful wait consumes the signal, so the next poll times out.
    EXPECT_EQ(Zyr_WaitForSingleObject(autoReset, 0), ZYR_WAIT_OBJECT_0);
    EXPECT_EQ(Zyr_WaitForSingleObject(autoReset, 0), ZYR_WAIT_TIMEOUT); // reset itself
    Zyr_CloseEvent(autoReset);

    // The second argument creates the event already signalled; a manual event stays so through
    // both waits until it is reset.
    ZYR_EVENT manual = Zyr_CreateEvent(1, 1);
    EXPECT_EQ(Zyr_WaitForSingleObject(manual, 0), ZYR_WAIT_OBJECT_0);
    EXPECT_EQ(Zyr_WaitForSingleObject(manual, 0), ZYR_WAIT_OBJECT_0);
    Zyr_ResetEvent(manual);
    EXPECT_EQ(Zyr_WaitForSingleObject(manual, 0), ZYR_WAIT_TIMEOUT);
    Zyr_CloseEvent(manual);
    EXPECT_EQ(Zyr_WaitForSingleObject(nullptr, 0), ZYR_WAIT_FAILED);
}

namespace {

// Shared by the test and its worker: beats is atomic because both threads touch it, and the test
// closes the event itself, as there is no destructor to do it.
struct Heartbeat {
    ZYR_EVENT stop = Zyr_CreateEvent(0);
    std::atomic<int> beats{0};
};

unsigned int heartbeatLoop(void* arg)
{
    auto* hb = static_cast<Heartbeat*>(arg);
    // The wait is both the pause between beats and the stop check: each timeout counts one beat,
    // and the signal ends the loop.
    while (Zyr_WaitForSingleObject(hb->stop, 1) != ZYR_WAIT_OBJECT_0) {
        ++hb->beats;
    }
    return 0;
}

} // namespace

TEST(Zyr, ThreadRunsUntilItsStopEventAndWaitJoinsIt)
{
    Heartbeat hb;
    ZYR_THREAD t = Zyr_Thread_Create(&heartbeatLoop, &hb, 0, 0, 0, nullptr);
    ASSERT_NE(t, nullptr);
    while (hb.beats.load() < 3) {
        std::this_thread::yield();
    }
    Zyr_SetEvent(hb.stop);
    // The join must come before the event is closed and hb leaves scope, since the worker uses
    // both through a plain pointer.
    EXPECT_EQ(Zyr_Thread_Wait(t), 0);
    const int beats = hb.beats.load();
    EXPECT_GE(beats, 3);
    Zyr_CloseEvent(hb.stop);
    EXPECT_EQ(Zyr_Thread_Create(nullptr, nullptr, 0, 0, 0, nullptr), nullptr);
}

TEST(Zyr, MutexIsRecursiveAndGuardExcludesOtherThreads)
{
    Zyr_Mutex mutex;
    long counter = 0;
    {
        // Both guards must release on leaving the block; a level still held would block the
        // threads below for good.
        Zyr_Guard outer(mutex);
        Zyr_Guard inner(mutex); // same thread may take it again
        ++counter;
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 10000; ++k) {
                Zyr_Guard g(mutex);
                // The counter is a plain long, so the guard alone prevents lost updates: 1 from
                // above plus 4 * 10000 gives 40001.
                ++counter;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(counter, 40001);
}

namespace {
void collect(const char* text, void* user)
{
    static_cast<std::string*>(user)->append(text);
}
} // namespace

TEST(Zyr, OutputDebugFormatsIntoTheInstalledHook)
{
    std::string seen;
    Zyr_SetOutputDebugHook(&collect, &seen);
    Zyr_OutputDebug("Exit function:%s, Spend Time: %d", "load", 12);
    // The percent sign arrives as an argument and must come out unchanged, which fails if the
    // finished text is used as a format again.
    Zyr_OutputDebug("%s\n", "100% literal");
    // Uninstalled before seen goes out of scope, because the hook holds its address.
    Zyr_SetOutputDebugHook(nullptr, nullptr);
    EXPECT_EQ(seen, "Exit function:load, Spend Time: 12100% literal\n");
}

TEST(Zyr, AddressLookupResolvesLoopbackAndFailsForGarbage)
{
    ZYR_ADDRINFO* info = nullptr;
    ASSERT_EQ(Zyr_GetAddressInfo("127.0.0.1", nullptr, nullptr, &info), 0);
    ASSERT_NE(info, nullptr);
    Zyr_FreeAddressInfo(info);
    EXPECT_EQ(Zyr_GetAddressInfo("127.0.0.1", nullptr, nullptr, nullptr), 0);
    ZYR_ADDRINFO hints;
    std::memset(&hints, 0, sizeof hints);
    // Numeric-only lookup makes the bad name fail without asking a name server.
    hints.ai_flags = AI_NUMERICHOST;
    EXPECT_EQ(Zyr_GetAddressInfo("not an address", nullptr, &hints, nullptr), -1);
    EXPECT_EQ(Zyr_LoadDSo("/nonexistent/libnothing.so"), nullptr);
}
