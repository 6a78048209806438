#pragma once

// The password bar of the lock bar: accepted means that the typed password is
// the logged-in user's. It goes back (rejected) after the idle time without
// typing, or on cancel.

#include <QtWidgets/QDialog>

class QTimer;

namespace Ui {
class unLockWidget;
}

namespace clientframework {

class CUnlockWidget final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CUnlockWidget)

public:
    // Without typing for this long the bar goes back to the lock bar.
    static constexpr int kIdleIntervalMs = 10000;

    explicit CUnlockWidget(QWidget* parent = nullptr);
    ~CUnlockWidget() override;

    void focusPasswordField();

    void setIdleIntervalForTesting(int ms) { m_idleIntervalMs = ms; }
    QTimer* idleTimerForTesting() const { return m_pIdleTimer; }
    Ui::unLockWidget* formForTesting() const { return m_ui; }

public slots:
    void OnPasswordConfimBtn();
    void OnCancel();
    void OnStartTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::unLockWidget* m_ui = nullptr;
    QTimer* m_pIdleTimer = nullptr;
    int m_idleIntervalMs = kIdleIntervalMs;
};

} // namespace clientframework
