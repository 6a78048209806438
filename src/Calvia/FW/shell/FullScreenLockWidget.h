#pragma once

// The strip at the top of the screen while the main view is in full screen:
// one button that locks the client and, once locked, opens the unlock
// window. The application's event filters find it by its object name.

#include <QtWidgets/QWidget>

class QTimer;

namespace Glimmet {
class CToolPushButton;
}

namespace clientframework {

class CFullScreenLockWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFullScreenLockWidget)

public:
    // The hide timer's period: the strip stays while the mouse is on it.
    static constexpr int kHideIntervalMs = 3000;

    explicit CFullScreenLockWidget(QWidget* parent = nullptr);
    ~CFullScreenLockWidget() override;

    // 1: unlocked, the button reads "AddLock"; 0: locked, it reads "Unlock".
    // Any value becomes the application's lock state.
    void setLockState(const int& state);

    Glimmet::CToolPushButton* lockButtonForTesting() const { return m_pLockBtn; }
    QTimer* hideTimerForTesting() const { return m_pHideTimer; }
    void setHideIntervalForTesting(int ms) { m_hideIntervalMs = ms; }

public slots:
    void OnTimeOut();
    void OnFullScreenUnLock();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Glimmet::CToolPushButton* m_pLockBtn = nullptr;
    QTimer* m_pHideTimer = nullptr;
    int m_hideIntervalMs = kHideIntervalMs;
};

} // namespace clientframework
