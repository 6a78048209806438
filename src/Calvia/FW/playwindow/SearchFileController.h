#pragma once

#include <ctime>
#include <vector>

#include <QObject>
#include <QString>

#include "platform/Tambrel/SearchFile.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"

namespace OrvoPlayWindow {

// Finds record files through the playback library and reports how the
// search went as signals on the GUI thread.
class CAbstractSearchFileController : public QObject, public Tambrel::CSearchObserver {
    Q_OBJECT
public:
    explicit CAbstractSearchFileController(QObject* parent = nullptr);
    ~CAbstractSearchFileController() override = default;

    virtual void InterruptSearch() = 0;
    virtual void ClearFiles() = 0;
    virtual bool GetFiles(std::vector<Tambrel::CPlaybackFile*>& files) = 0;
    virtual void ClearSearch() = 0;
    virtual unsigned long long CalculateTotalSizeByTime(std::time_t begin, std::time_t end) = 0;
    virtual QString GetSearchFailedText() = 0;

    bool IsSearching() const { return m_bSearching; }

    // The library's report, on its thread: queued to the GUI thread.
    void Notify(const Tambrel::SearchRecord& record) override;

signals:
    void SignalAboutToClearSearch();
    void SignalClearSearch();
    void SignalSearchFileStart();
    void SignalSearchFileFailed();
    void SignalSearchFileSucc();
    void SignalSearchFileInterrupt();
    void SignalSearchFileComplete();
    void SignalSearchFileEvent(const CSearchFileEvent& eventSearchFile);

private slots:
    void OnSearchFileEvent(const CSearchFileEvent& eventSearchFile);

protected:
    bool m_bSearching = false;
};

// The record files of one camera in a time window.
class CSearchCameraFileController : public CAbstractSearchFileController {
    Q_OBJECT
public:
    explicit CSearchCameraFileController(QObject* parent = nullptr);
    ~CSearchCameraFileController() override;

    // Clears the last search, then starts one; false for a null camera or
    // when the library does not start it (after the message and the start,
    // failed and complete signals).
    bool SearchFiles(orvo7731::ICamera* camera, std::time_t begin, std::time_t end);
    void InterruptSearch() override;
    void ClearFiles() override;
    bool GetFiles(std::vector<Tambrel::CPlaybackFile*>& files) override;
    void ClearSearch() override;
    unsigned long long CalculateTotalSizeByTime(std::time_t begin, std::time_t end) override;
    QString GetSearchFailedText() override;
    // Whether a found file overlaps [begin, end], bounds inclusive.
    bool HasFilesIn(std::time_t begin, std::time_t end);

    orvo7731::ICamera* GetCamera() const { return m_pCamera; }
    orvo7731::CameraInfo GetCameraInfo() const { return m_cameraInfo; }
    std::time_t GetBeginTime() const { return m_tBegin; }
    std::time_t GetEndTime() const { return m_tEnd; }

private:
    Tambrel::CBaseSearchFile* m_pSearch = nullptr;
    orvo7731::ICamera* m_pCamera = nullptr;
    orvo7731::CameraInfo m_cameraInfo;
    orvo7731::CameraDeviceInfo m_deviceInfo;
    orvo7731::CameraParam m_cameraParam;
    orvo7731::PreviewConfig m_previewConfig;
    std::time_t m_tBegin = -1;
    std::time_t m_tEnd = -1;
};

} // namespace OrvoPlayWindow
