/*
 * Declares controllers that play back recorded camera files in a display window, layered from a
 * small display interface, through a base that drives one library playback object, to a variant
 * that starts from a time search. Callers hand over the widget, menu, camera and files, then start
 * and steer playback through methods that mostly return bool. Later news comes back through Qt
 * signals, fed by library reports that Notify queues to OnPlaybackEvent. The base also keeps a
 * saved state so that a playback can be put back after a restart.
 */
#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include "platform/Glimmet/DataObjectMapper.h"
#include "platform/Sirrow/Types.h"
#include "platform/Tambrel/Playback.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/playwindow/LiveViewController.h"
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"

class QTimer;

namespace OrvoPlayWindow {

// The menu and the search controller are stored below as QObject pointers and handed out as these
// types by PlaybackMenu and GetSearchController. Incomplete types are enough for that here, but
// the code that converts the pointers needs the full definitions.
class CAbstractSearchFileController;
class CPlaybackMenuManager;
class CSearchCameraFileController;

// What a display window needs of any playback controller.
class CAbstractPlaybackController : public QObject {
    Q_OBJECT
public:
    explicit CAbstractPlaybackController(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    ~CAbstractPlaybackController() override = default;

    virtual int GetPort() = 0;
    // The user value is an untyped pointer with no lifetime tracking, so whoever registers it must
    // keep it valid for as long as the callback can run.
    virtual bool RegisterDrawFun(Tambrel::DrawFun callback, void* user, unsigned flags) = 0;
    virtual bool SetDisplayRegion(float left, float top, float right, float bottom) = 0;
};

// A snapshot of a playback, taken by GetPlayState and applied by
// ApplyPlayState (restored once the stream runs again).
struct PlayState {
    // Starts at -1 rather than 0, so an untouched snapshot differs from one that holds index 0.
    int iIndex = -1;
    bool bPlaying = false;
    bool bReverse = false;
    bool bPaused = false;
    bool bSingleFrame = false;
    bool bSync = false;
    bool bClipping = false;
    // Also -1 by default, because 0 is a real time, the epoch.
    std::time_t tmOSD = -1;
    int iSpeed = 0;
    // Kept apart from the volume, so a state can say that sound is closed and still carry a level,
    // for example false with 40.
    bool bSoundOpen = false;
    unsigned short usVolume = 0;
    // A copied string rather than a camera pointer, so the snapshot stays readable after the
    // camera object is gone.
    std::string strCameraGuid;
};

// One camera's playback with one library playback object: the control
// operations, the state shown in the playback menu, the local index and the
// operation log of snapshots and clips. GUI thread, but for the library's
// report, which is only queued.
class CBaseCameraPlaybackController : public CAbstractPlaybackController,
                                      public Tambrel::CPlaybackObserver,
                                      public Glimmet::CDataObjectMapper {
    Q_OBJECT
public:
    // The ids of the control values (bound to menu actions where noted).
    enum ControlId : int {
        // For the bound actions the visible id is the enabled id plus one: action 1 has 3 and 4,
        // action 5 has 17 and 18. The numbers are explicit and have gaps, so a new entry must not
        // renumber the others.
        kPlayEnabled = 3, // action 1 "enabled"
        kPlayVisible = 4,
        kPauseEnabled = 5, // action 2
        kPauseVisible = 6,
        kStopEnabled = 7, // action 3
        kStopVisible = 8,
        // Control ids do not follow action order: action 6 has 9 and 10, while action 4 has 15 and
        // 16.
        kFrameEnabled = 9, // action 6
        kFrameVisible = 10,
        kSpeedActive = 13, // not bound
        kFastEnabled = 15, // action 4
        kFastVisible = 16,
        kSlowEnabled = 17, // action 5
        kSlowVisible = 18,
        kSoundAvailable = 40, // action 10 "enabled"
    };

    // The pauses of Frame and of a restore; tests install their own.
    using Sleeper = std::function<void(unsigned ms)>;
    // Being static, this changes the pauses of all controllers in the process, so a test that
    // installs a sleeper should put the default back.
    static void SetSleeperForTesting(Sleeper sleeper);
    // Bounds of Frame's waits (tries of 10 ms).
    static constexpr int kStartWaitTries = 300;
    // At 10 ms a try, 50 tries sleep for about 0.5 s in total and the 300 above for about 3 s.
    // Raising either limit lets Frame hold up the GUI thread longer.
    static constexpr int kFrameRetryTries = 50;

    CBaseCameraPlaybackController(QObject* parent, bool flag);
    ~CBaseCameraPlaybackController() override;

    int GetPort() override;
    bool RegisterDrawFun(Tambrel::DrawFun callback, void* user, unsigned flags) override;
    bool SetDisplayRegion(float left, float top, float right, float bottom) override;
    virtual void SetDelegate(QObject* delegate);
    virtual void ClearParams();

    void SetDisplayWidget(QWidget* widget);
    void SetPlaybackMenu(QObject* menu);
    bool SetParams(orvo7731::ICamera* camera, const std::vector<Tambrel::CPlaybackFile*>& files);
    // Takes neither camera nor files, so these must have been handed over beforehand, as SetParams
    // does.
    bool StartPlayback(std::time_t start, bool flag);
    void StopPlayback();
    bool Pause(bool pause);
    bool Normal();
    bool Fast();
    bool Slow();
    bool SetSpeed(int speed);
    bool Frame();
    bool SetPlaybackTime(std::time_t time);
    bool SetPlaybackByFile(unsigned long long fileId);
    bool OpenSound();
    void CloseSound();
    bool SetVolume(unsigned short volume);
    unsigned short GetVolume() const;
    bool IsOpenSound() const;
    bool Snapshot(bool showNotice);
    std::string GetLastSnapshotPath() const;
    bool StartClips();
    bool StopClips();
    bool IsClips() const;
    // The size comes back through the two references, so check the returned bool before using
    // them.
    bool GetPictureSize(unsigned& width, unsigned& height);
    void GetPlayState(PlayState& state) const;
    bool ApplyPlayState(const PlayState& state);
    bool AddExtraDisplay(unsigned index, QWidget* widget);
    void SetSyncPlay(bool sync);

    bool IsPlaybacking() const;
    bool IsPause() const;
    bool IsFrame() const;
    bool IsEnable() const;
    bool IsAbortToPlayback() const;
    std::time_t GetOSDTime() const;
    int GetPlaybackSpeed() const;
    long GetStreamHandle() const;
    bool GetPTZInfo(Sirrow::PTZInfo& info) const;
    bool RefreshPlay();
    bool ClearAllBuffer();
    bool Rotate(int angle);
    void SetPlaybackCamera(orvo7731::ICamera* camera);

    // The QPointer members turn null when their object is deleted elsewhere, so callers of this
    // getter and the next two must allow for null.
    QObject* GetDelegate() const { return m_pDelegate.data(); }
    QObject* GetPlaybackMenu() const { return m_pMenu.data(); }
    QWidget* GetDisplayWidget() const { return m_pDisplayWidget.data(); }
    // A plain pointer, null at first. Unlike the getters above, it does not become null by itself
    // when the object is destroyed.
    Tambrel::CPlaybackCamera* GetPlayback() const { return m_pPlayback; }
    orvo7731::ICamera* GetCamera() const { return m_pCamera; }
    // Returns a copy, so the caller's value does not change when the controller moves to another
    // camera.
    orvo7731::CameraInfo GetCameraInfo() const { return m_cameraInfo; }
    bool IsSyncPlay() const { return m_bSync; }
    bool IsNormalPlaying() const;
    bool IsSoundAvailable() const;

    // The library's report, on its thread: queued to OnPlaybackEvent.
    void Notify(const Tambrel::CPlaybackObserver::Param& param) override;

    // The presentations of the control state.
    void UpdateSpeedControls();
    void RefreshState();

signals:
    void SignalInitPlayState();
    void SignalReadyPlayState();
    void SignalPlaybackStarted();
    void SignalSwitchFile();
    void SignalPlaybackStopped();
    // String-based connects compare parameter types as spelled, so they must write time_t here,
    // not std::time_t.
    void SignalUpdateOSDTime(time_t tmOSD);
    void SignalSetPlayTime(time_t tmPlay);
    void SignalPlaySpeedChanged(int iSpeed);
    void SignalSyncPause();
    void SignalCancelPause();
    void SignalRecordChanged(bool bRecord);
    void SignalPictureSizeChanged();
    void SignalPlayStateChanged();
    // The guid travels by value, so a receiver can still tell which camera is meant after the
    // controller has dropped its own data.
    void SignalAboutToClear(std::string strCameraGuid);
    void SignalParamChanged();
    // The namespace is written out because moc records the type name as text, and a queued
    // connection looks the type up by that name.
    void SignalPlaybackEvent(const OrvoPlayWindow::CPlaybackRemoteEvent& eventPlayback);

public slots:
    void OnDrawDigitalZoom(const QVector<Sirrow::Sharp>& vsSharp);

private slots:
    void OnPlaybackEvent(const OrvoPlayWindow::CPlaybackRemoteEvent& eventPlayback);
    void OnTimerout();

protected:
    // These state methods are protected and not virtual: subclasses can call them but cannot
    // replace them through the base.
    void ShowInitState();
    void ShowReadyState();
    void ShowStartingState();
    void ShowPlayingState();
    void ShowPausedState();
    void ShowFrameState();
    void ShowStoppedState();
    void ShowSyncPauseState();
    void ShowSyncOnState();

private:
    CPlaybackMenuManager* PlaybackMenu() const;
    void MenuEnabled(int id, bool on);
    void MenuVisible(int id, bool on);
    void SetSoundAvailable(bool available, bool withEvent);
    void ReleaseExtraDisplays();
    void Restore(bool pauseFirst);
    void ShowFailure(const char* key);
    void ShowFailureByCode(const char* key, int module, int code, const QString& cameraName);
    QWidget* ParentWindow() const;
    void AddPictureRecord(const std::string& path);
    void OnClipSaved(const CPlaybackRemoteEvent& event);
    void WriteEventLog(int type, const CPlaybackRemoteEvent& event);
    // Pauses should go through here rather than a direct system sleep, which would bypass the
    // sleeper a test has installed.
    void Sleep(unsigned ms);

    QPointer<QObject> m_pDelegate;
    Tambrel::CPlaybackCamera* m_pPlayback = nullptr;
    QPointer<QWidget> m_pDisplayWidget;
    QPointer<QObject> m_pMenu;
    // Keyed by display index, so a map entry holds one widget, and inserting at an index already
    // in use replaces the earlier pointer.
    QMap<unsigned, QPointer<QWidget>> m_extraDisplays;
    orvo7731::ICamera* m_pCamera = nullptr;
    // This and the next three members are values, so they can be read without going through the
    // camera pointer.
    orvo7731::CameraInfo m_cameraInfo;
    orvo7731::CameraDeviceInfo m_deviceInfo;
    orvo7731::CameraParam m_cameraParam;
    orvo7731::PreviewConfig m_previewConfig;
    QTimer* m_pOSDTimer = nullptr;
    std::time_t m_tClipStart = 0;
    bool m_bSync = false;
    // Goes with m_savedState: a state applied before the stream runs has to outlive the
    // ApplyPlayState call, and this flag marks that it is still waiting.
    bool m_bRestorePending = false;
    PlayState m_savedState;
    bool m_bSetTime = false;
};

// Adds a search controller.
class CBaseCameraWithSearchController : public CBaseCameraPlaybackController {
    Q_OBJECT
public:
    CBaseCameraWithSearchController(QObject* parent, bool flag)
        : CBaseCameraPlaybackController(parent, flag)
    {
    }
    ~CBaseCameraWithSearchController() override = default;

    // Accepts any QObject, so the compiler cannot reject a wrong kind of object; the typed view
    // comes from GetSearchController.
    void SetSearchController(QObject* controller);
    CAbstractSearchFileController* GetSearchController() const;
    using CBaseCameraPlaybackController::ClearParams;
    // Declaring this overload would hide the inherited one without arguments; the using line above
    // keeps both callable on this class.
    virtual void ClearParams(bool bClearSearch);

protected:
    QPointer<QObject> m_pSearchController;
};

// Instant playback in a tile: searches one time window of a camera, then
// plays its files from a start time.
class CInstantPlaybackController : public CBaseCameraWithSearchController {
    Q_OBJECT
public:
    // Menu and parent are both QObject pointers, so swapping them compiles without complaint.
    CInstantPlaybackController(QObject* playbackMenu, QObject* parent);
    ~CInstantPlaybackController() override;

    // The first two times bound the search and the third is where playing begins: with 1000, 1600
    // and 1200, files are sought from 1000 to 1600 and played from 1200. All three share one type,
    // so their order needs care.
    bool StartInstantPlayback(QWidget* displayWidget, orvo7731::ICamera* camera, std::time_t begin, std::time_t end,
        std::time_t start);
    bool SearchFiles(orvo7731::ICamera* camera, std::time_t begin, std::time_t end);
    void StopInstantPlayback();
    void ClearParams() override;
    // Overriding just one overload would hide the other, so both are declared. The qualified call
    // bypasses virtual dispatch; without it this method would call itself endlessly.
    void ClearParams(bool bClearSearch) override { CBaseCameraWithSearchController::ClearParams(bClearSearch); }
    bool GetSearchedFiles(std::vector<Tambrel::CPlaybackFile*>& files);
    bool IsSearching() const;
    // The base method is not virtual, so this hides it rather than overriding it. Since it only
    // forwards, calls through a base pointer do the same thing.
    bool SetPlaybackTime(std::time_t time) { return CBaseCameraPlaybackController::SetPlaybackTime(time); }

signals:
    void SignalSearchCameraFileFailed();
    void SignalSignalStartPlaybackFailed();
    void SignalSearchFileSucc();

private slots:
    void OnSearchFileSucc();

private:
    // Holds the start time between the search request and OnSearchFileSucc, which receives no
    // arguments.
    std::time_t m_tStart = 0;
};

} // namespace OrvoPlayWindow
