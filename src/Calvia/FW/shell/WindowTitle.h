#pragma once

// The common part of the client's window title bars: program icon, the lock,
// minimise, maximise (or full screen) and close buttons, and the turning of
// the frame's size requests into the toolkit's size operations. The window
// is dragged and double-clicked through the toolkit's title base.

#include <functional>

#include "platform/Glimmet/FancyTitle.h"
#include "src/Calvia/FW/shell/OrvoString.h"

class QAction;
class QLabel;
class QToolButton;

namespace clientframework {

class CWindowTitle : public Glimmet::CFancyTitle, public COrvoString {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CWindowTitle)

public:
    explicit CWindowTitle(QWidget* parent = nullptr);
    ~CWindowTitle() override;

    // Emits signalResize() unless the window is maximised or full screen.
    void requestResize();

    QToolButton* lockButtonForTesting() const { return m_pLockBtn; }
    QToolButton* minimizeButtonForTesting() const { return m_pMinimizeBtn; }
    QToolButton* maximizeButtonForTesting() const { return m_pMaxBtn; }
    QToolButton* closeButtonForTesting() const { return m_pCloseBtn; }
    QLabel* iconLabelForTesting() const { return m_pIconLabel; }
    // What alerting a window does (by default the application's alert);
    // an empty function restores the default.
    static void setAlertForTesting(std::function<void(QWidget* window)> alert);

signals:
    void SignalShowSize(int iWidth, int iHeight);
    void SignalCloseApp();
    void SignalChangeSystem(int iSystemType);
    void SignalShowMinSize();
    void signalResize();

public slots:
    void OnLockUser();
    void OnShowSmall();
    void OnCloseWindow();
    void OnUpdateResolutionBtn();
    void OnShowActiveStatus();
    void onShowDialog();
    void onResize();
    void onSetFrameSize(int iWidth, int iHeigth);
    void onScreenChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // The title's top-level window.
    QWidget* titleWindow() const;

    QLabel* m_pIconLabel = nullptr;
    QAction* m_pQuitAction = nullptr;
    QAction* m_pLockAction = nullptr;
    QToolButton* m_pLockBtn = nullptr;
    QToolButton* m_pMinimizeBtn = nullptr;
    QToolButton* m_pCloseBtn = nullptr;
    QToolButton* m_pMaxBtn = nullptr;
    QWidget* m_pClientNameWidget = nullptr;
};

} // namespace clientframework
