/*
 * Runs searches for a camera's record files in the background and keeps their results.
 * SearchRecordFiles checks the request, resolves the camera and hands a closure to a pool thread,
 * which waits out the device's answer time, builds the file objects and stores them under m_mutex
 * before the last report. A Run object shared by the search and its owner carries the interrupt
 * one way and the finished signal the other. The owner waits for that signal before it starts
 * another search or is destroyed, because the closure uses the owner through a plain pointer.
 */
#include "platform/Tambrel/SearchFile.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <thread>

#include "platform/Base/Error.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "platform/Tambrel/Errors.h"
#include "platform/Tambrel/SiteCamera.h"
#include "platform/orvo7731/ICamera.h"

namespace Tambrel {

namespace {

std::atomic<int> g_searchLatencyMs { 50 };

// The library's search threads. A search hands its work to an idle thread
// and starts a new one only when none is idle: starting a thread costs more
// than a short search, and a freshly started thread waits longer for a
// processor than a woken one. Searches never wait for each other. A thread
// idle for a minute ends. The pool lives until the process ends.
class SearchThreads {
public:
    static SearchThreads& Instance()
    {
        // Allocated and not deleted, so detached threads can still use the mutex and the queue
        // while static objects are destroyed at exit.
        static SearchThreads* const threads = new SearchThreads();
        return *threads;
    }

    void Run(std::function<void()> work)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // m_idle falls only once a woken thread holds the lock again, so it is compared with the
        // whole queue: with one idle thread and two quick calls, the second sees 1 < 2 and starts
        // a thread.
        m_work.push_back(std::move(work));
        // Enough idle threads for the waiting work, this one's included.
        if (m_idle >= static_cast<int>(m_work.size())) {
            m_wake.notify_one();
            return;
        }
        lock.unlock();
        std::thread([this] { Loop(); }).detach();
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_work.empty()) {
                ++m_idle;
                // The predicate is tested once more at the timeout, so a thread ends only when the
                // queue is empty under the lock.
                const bool woken = m_wake.wait_for(lock, std::chrono::minutes(1), [this] { return !m_work.empty(); });
                --m_idle;
                if (!woken) {
                    return;
                }
            }
            std::function<void()> work = std::move(m_work.front());
            m_work.pop_front();
            lock.unlock();
            work();
            // Destroys the closure and what it captured while the mutex is free, and before this
            // thread may sit idle.
            work = nullptr;
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    int m_idle = 0;
};

// The files of the segments as objects of one kind, made in one block
// whose objects never move; their pointers in order go to `files`. Stops
// early when the search is interrupted.
template <class File>
std::shared_ptr<void> MakeFiles(const std::vector<simsite::RecordSegment>& segments, int recordType,
    const std::atomic<bool>& interrupt, std::vector<CPlaybackFile*>& files)
{
    auto block = std::make_shared<std::vector<File>>();
    // Room for every segment up front keeps emplace_back from reallocating, which would leave the
    // pointers in `files` dangling.
    block->reserve(segments.size());
    for (const simsite::RecordSegment& s : segments) {
        if (interrupt) {
            break;
        }
        block->emplace_back(static_cast<std::time_t>(s.begin), static_cast<std::time_t>(s.end), s.size, recordType);
    }
    files.reserve(block->size());
    for (File& file : *block) {
        files.push_back(&file);
    }
    // As shared_ptr<void> the block is still destroyed as a vector<File>, since the deleter was
    // fixed by make_shared.
    return block;
}

} // namespace

void SetSearchLatencyForTesting(int ms)
{
    g_searchLatencyMs = ms < 0 ? 0 : ms;
}

// State of one search, held by its owner and by the closure on the pool thread. `interrupt` is
// atomic because MakeFiles polls it without the mutex; `finished` is touched only under it.
struct CBaseSearchFile::Run {
    std::atomic<bool> interrupt { false };
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;

    void Finish()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        wake.notify_all();
    }
    void WaitFinished()
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return finished; });
    }

    void Interrupt()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the mutex, so that Wait cannot test the flag, miss the change and then
            // sleep through the notification.
            interrupt = true;
        }
        wake.notify_all();
    }
    // The device's answer time; false when interrupted meanwhile.
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return !wake.wait_for(lock, std::chrono::milliseconds(g_searchLatencyMs.load()), [this] { return interrupt.load(); });
    }
};

CBaseSearchFile::~CBaseSearchFile()
{
    // The search's closure reaches m_mutex and m_files through `this`, so it has to end before
    // they are destroyed.
    InterruptSearch();
}

// Waits without holding m_mutex, because the search needs that lock to store its outcome before it
// can finish. Called from the search's own Notify, it would wait for the thread it runs on.
void CBaseSearchFile::InterruptSearch()
{
    if (m_run) {
        m_run->Interrupt();
        m_run->WaitFinished();
    }
    m_run.reset();
}

// The pointers handed out stay valid until the next accepted search, ClearFiles or the end of this
// object. After a failed or interrupted search the result is true with an empty list.
bool CBaseSearchFile::GetFiles(std::vector<CPlaybackFile*>& files)
{
    files.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_searching) {
        return false;
    }
    files = m_files;
    return true;
}

void CBaseSearchFile::ClearFiles()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_searching) {
        m_files.clear();
        m_fileBlock.reset();
    }
}

bool CSearchFileCamera::SearchRecordFiles(const SearchCameraRecordFilesParam& param)
{
    if (!param.pCamera || param.tEnd < param.tBegin) {
        Base::Error::SetLastError(kErrorModule, kErrorParameter);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_searching) {
            Base::Error::SetLastError(kErrorModule, kErrorOrder);
            return false;
        }
    }
    InterruptSearch(); // waits for a finished search's last report
    SiteTarget target;
    if (!ResolveCamera(param.pCamera, target)) {
        Base::Error::SetLastError(kErrorModule, kErrorParameter);
        return false;
    }
    {
        // The old files go only once the request is accepted, so a refused one leaves them in
        // place. m_searching is set before the hand-over, so GetFiles refuses from here on.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files.clear();
        m_fileBlock.reset();
        m_searching = true;
    }
    auto run = std::make_shared<Run>();
    m_run = run;
    // Copied now, so that the search thread does not need the caller's ICamera.
    const orvo7731::CameraInfo camera = param.pCamera->GetCameraInfo();
    const std::time_t begin = param.tBegin;
    const std::time_t end = param.tEnd;
    auto calls = CallsHandle();
    std::function<void()> search = [this, run, calls, target, camera, begin, end] {
        SearchRecord record;
        record.camera = camera;
        record.iCode = kSearchStarted;
        calls->Notify(record);
        std::vector<CPlaybackFile*> found;
        std::shared_ptr<void> block;
        if (!run->Wait()) {
            record.iCode = kSearchInterrupted;
        } else if (!simsite::Site::instance().isOnline(*target.device.device)) {
            record.iCode = kSearchFailed;
            record.iFirstErrorCode = kErrorModule;
            record.iSecondErrorCode = kErrorDeviceOffline;
        } else {
            const simsite::RecordPlan& plan = target.channel->recordPlan;
            const std::int64_t now = simsite::Clock::nowMs() / 1000;
            const std::vector<simsite::RecordSegment> segments = simsite::recordSegments(plan, begin, end, now);
            switch (plan.kind) {
            case kFileNASContinuous:
                block = MakeFiles<CNASContinuousFile>(segments, plan.recordType, run->interrupt, found);
                break;
            case kFileNVRContinuous:
                block = MakeFiles<CNVRContinuousFile>(segments, plan.recordType, run->interrupt, found);
                break;
            default:
                block = MakeFiles<CDVRContinuousFile>(segments, plan.recordType, run->interrupt, found);
                break;
            }
            // Tested again because an interrupt during MakeFiles leaves a partial list, which is
            // then dropped instead of stored.
            record.iCode = run->interrupt ? kSearchInterrupted : kSearchSucceeded;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (record.iCode == kSearchSucceeded) {
                m_files = std::move(found);
                m_fileBlock = std::move(block);
            }
            // Cleared, and the lock released, before the last report, so that an observer can call
            // GetFiles from inside it.
            m_searching = false;
        }
        calls->Notify(record);
    };
    // What the search holds goes before its owner may go.
    SearchThreads::Instance().Run([search = std::move(search), run]() mutable {
        search();
        search = nullptr;
        run->Finish();
    });
    Base::Error::SetLastError(0, 0);
    return true;
}

// Each file counts in proportion to its overlap with the window. A file of 6,000 bytes from 100 to
// 159 lasts 60 seconds, as both ends count, so 100 bytes a second; the window 130 to 200 covers
// 130 to 159, 30 seconds, and adds 3,000. The total is 0 while a search runs, since its start
// empties m_files.
unsigned long long CSearchFileCamera::CalculateTotalSizeByTime(std::time_t begin, std::time_t end)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    unsigned long long total = 0;
    for (const CPlaybackFile* file : m_files) {
        const std::time_t b = std::max(begin, file->GetFileBegTime());
        const std::time_t e = std::min(end, file->GetFileEndTime());
        if (e < b) {
            continue;
        }
        const std::time_t length = file->GetFileEndTime() - file->GetFileBegTime() + 1;
        total += file->GetFileSize() / static_cast<unsigned long long>(length)
            * static_cast<unsigned long long>(e - b + 1);
    }
    return total;
}

} // namespace Tambrel
