#pragma once

#include <ctime>

#include <QDateTime>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QVector>

#include "platform/Lantor/BasePreview.h"

#include "src/Calvia/FW/playwindow/LiveViewEvent.h"
#include "src/Calvia/FW/playwindow/PlaybackMenuManager.h"

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

namespace OrvoPlayWindow {

// A frame the playback library draws on: a controller, a context menu and
// the draw delegates (overlays drawn through the library) with their signals.
// The library hands its pictures to the frame (the platform's drawing on the
// native window), which shows them even while its own updates are off.
class CBasePlayDisplayWnd : public QFrame, public Lantor::IFrameSurface {
    Q_OBJECT
public:
    explicit CBasePlayDisplayWnd(QWidget* parent = nullptr);
    ~CBasePlayDisplayWnd() override;

    virtual void SetMenu(QObject* menu);
    virtual void SetController(QObject* controller);

    bool AddDrawDelegate(QObject* delegate);
    QObject* FindDrawDelegate(int type) const;
    bool IsDrawDelegateStarted(int type) const;
    bool StartDrawDelegate(int type);
    void StartDrawDelegateAndNotify(int type);
    void StopDrawDelegate(int type);
    void ResetDrawDelegate(int type);
    QObject* GetMenu() const { return m_pMenu.data(); }
    QObject* GetController() const { return m_pController.data(); }

    // Stored and returned only.
    void SetFirstObject(QObject* object) { m_pFirst = object; }
    QObject* GetFirstObject() const { return m_pFirst.data(); }
    void SetSecondObject(QObject* object) { m_pSecond = object; }
    QObject* GetSecondObject() const { return m_pSecond.data(); }
    void SetDisplaySize(int width, int height);
    void GetDisplaySize(int& width, int& height) const;

    void ShowFrame(const QImage& frame) override;

signals:
    void SignalPlaybackDisplayWndSizeChanged();
    void SignalPlaybackEagleStateChanged(bool bState);

public slots:
    void OnCloseAllDraw();
    void OnResetEagleState(bool bState);
    void OnPopupMenu();

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void OnSetDisplayRegion(float fLefPer, float fTopPer, float fRightPer, float fBottomPer);
    void OnDigitalZoomChanged(bool bOpened);
    void OnResetDigitalZoomState();

private:
    QPointer<QObject> m_pFirst;
    QPointer<QObject> m_pSecond;
    QPointer<QObject> m_pMenu;
    QPointer<QObject> m_pController;
    QVector<QPointer<QObject>> m_drawDelegates;
    int m_iWidth = 0;
    int m_iHeight = 0;
    QImage m_frame;
    // The frame scaled smoothly to the window, once per picture and size.
    QImage m_scaled;
    qint64 m_scaledKey = 0;
};

// A frame bound to a camera playback controller and a playback menu; it
// owns a digital zoom and carries out the menu's commands.
class CBasePlaybackDisplayWnd : public CBasePlayDisplayWnd {
    Q_OBJECT
public:
    CBasePlaybackDisplayWnd(QObject* playbackMenu, QWidget* parent);
    explicit CBasePlaybackDisplayWnd(QWidget* parent = nullptr);
    ~CBasePlaybackDisplayWnd() override = default;

    void SetController(QObject* controller) override;
    virtual void SetPlaybackMenu(QObject* menu);
    virtual void SetLinkedPlayback(QObject* link);
    void SetPlaybackDateTime(const QDateTime& dateTime);
    QObject* GetPlaybackMenu() const { return m_pPlaybackMenu.data(); }

public slots:
    void OnBasePlaybackDisplayMenu(OrvoPlayWindow::PlaybackMenuParam struPlaybackMenuParam);

protected:
    bool event(QEvent* event) override;

private slots:
    void OnSetPlaybackTime(time_t tmTime);

private:
    QPointer<QObject> m_pPlaybackMenu;
    QPointer<QObject> m_pLink;
};

// The window a tile shows during instant playback, with its own instant
// playback controller.
class CInstantPlaybackDisplayWnd : public CBasePlaybackDisplayWnd {
    Q_OBJECT
public:
    CInstantPlaybackDisplayWnd(QObject* playbackMenu, QWidget* parent);
    ~CInstantPlaybackDisplayWnd() override;

    // Searches [begin, end] of the camera and plays from start; false (and
    // SignalStartPlaybackFailed) when the search does not start.
    bool StartPlayback(orvo7731::ICamera* camera, std::time_t begin, std::time_t end, std::time_t start);
    void StopPlayback();
    bool IsPlaybacking() const;
    bool SetPlaybackTime(std::time_t time);
    bool GetPictureSize(unsigned& width, unsigned& height);
    int GetPlaybackSpeed() const;
    bool OpenSound();
    void CloseSound();
    bool IsOpenSound() const;
    bool SetVolume(unsigned short volume);
    unsigned short GetVolume() const;
    bool IsClips() const;
    bool Snapshot();

signals:
    void SignalStartPlaybackFailed();
    void SignalPlaybackStopped();
    void SignalPlaybackStarted();
    void SignalPlaySpeedChanged(int iSpeed);
    void SignalSoundChanged(bool bOpen);
    void SignalSoundValueChanged(uint uValue);
    void SignalSoundEnable(bool bEnable);
    void SignalRecordChanged(bool bRecord);
    void SignalScaleTypeChanged();

private slots:
    void OnPlaybackEvent(const OrvoPlayWindow::CPlaybackRemoteEvent& eventPlayback);
    void OnHideAllAction();
};

} // namespace OrvoPlayWindow
