#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Tambrel/Observable.h"
#include "platform/Tambrel/PlaybackFile.h"
#include "platform/Tambrel/PlaybackRecords.h"
#include "platform/orvo7731/IBaseObserver.h"

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

namespace Tambrel {

// The search codes of SearchRecord::iCode.
enum SearchCode : int { kSearchStarted = 0, kSearchInterrupted = 1, kSearchFailed = 2, kSearchSucceeded = 3 };

// Receives a search's reports on the library's thread.
class CSearchObserver : public orvo7731::IBaseObserver {
public:
    virtual void Notify(const SearchRecord& record) = 0;

protected:
    CSearchObserver() = default;
    ~CSearchObserver() = default;
};

// A search for record files; one runs at a time per object.
class CBaseSearchFile : public CObserverableWrap<CSearchObserver> {
public:
    CBaseSearchFile() = default;
    virtual ~CBaseSearchFile();

    // Ends a running search; it reports kSearchInterrupted. Returns once the
    // search's work on the library's thread has ended.
    void InterruptSearch();
    // The found files (owned here); false while a search runs.
    bool GetFiles(std::vector<CPlaybackFile*>& files);
    // Discards the found files; their pointers are no longer valid.
    void ClearFiles();

protected:
    struct Run;
    void Launch(std::shared_ptr<Run> run);
    std::mutex m_mutex; // guards m_files, m_fileBlock and m_searching
    // The found files in order; the objects live in m_fileBlock, one block
    // for all of a search's files (a day of one-minute files is 1,440).
    std::vector<CPlaybackFile*> m_files;
    std::shared_ptr<void> m_fileBlock;
    bool m_searching = false;
    std::shared_ptr<Run> m_run;
};

// What SearchRecordFiles looks for.
struct SearchCameraRecordFilesParam {
    orvo7731::ICamera* pCamera = nullptr;
    std::time_t tBegin = 0;
    std::time_t tEnd = 0;
    std::int32_t iFlag = 0;
    std::int32_t iRecordType = 255; // 255: every type
};

// The record files of one camera in a time window, from the simulated
// site's record plan of the camera's channel.
class CSearchFileCamera final : public CBaseSearchFile {
public:
    CSearchFileCamera() = default;
    ~CSearchFileCamera() override = default;

    // Starts the search and returns at once: true when it started; the
    // outcome is reported (kSearchStarted, then kSearchSucceeded, or
    // kSearchFailed with the device's error pair, or kSearchInterrupted).
    // False, with the last error set, without a camera, for a window whose
    // end lies before its begin, or while a search runs.
    bool SearchRecordFiles(const SearchCameraRecordFilesParam& param);
    // The bytes of the found files' parts inside [begin, end].
    unsigned long long CalculateTotalSizeByTime(std::time_t begin, std::time_t end);
};

// How long a search waits for the device's answer (50 ms unless set).
void SetSearchLatencyForTesting(int ms);

} // namespace Tambrel
