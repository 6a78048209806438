#pragma once

#include <QObject>

namespace OrvoPlayWindow {

class CPlaybackRemoteEvent;

// The last receiver of a playback controller's events: the reactions that
// depend on the kind of playback. GUI thread.
class CAbstractCameraPlaybackDelegate : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAbstractCameraPlaybackDelegate)

public:
    explicit CAbstractCameraPlaybackDelegate(QObject* parent = nullptr);
    ~CAbstractCameraPlaybackDelegate() override = default;

    virtual void OnPlaybackEvent(const OrvoPlayWindow::CPlaybackRemoteEvent& event) = 0;
};

// A camera's playback: tells the operator when it has run to its end.
class CCameraPlaybackDelegate final : public CAbstractCameraPlaybackDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CCameraPlaybackDelegate)

public:
    explicit CCameraPlaybackDelegate(QObject* parent = nullptr);
    ~CCameraPlaybackDelegate() override = default;

    void OnPlaybackEvent(const OrvoPlayWindow::CPlaybackRemoteEvent& event) override;
};

// An event's playback: adds nothing.
class CEventPlaybackDelegate final : public CAbstractCameraPlaybackDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CEventPlaybackDelegate)

public:
    explicit CEventPlaybackDelegate(QObject* parent = nullptr);
    ~CEventPlaybackDelegate() override = default;

    void OnPlaybackEvent(const OrvoPlayWindow::CPlaybackRemoteEvent& event) override;
};

} // namespace OrvoPlayWindow
