#pragma once

// The lock bar laid over the top of the main window while the client is
// locked. Its unlock button opens the password bar; accepted means unlocked.
// Building the bar locks the client.

#include <QtWidgets/QDialog>

namespace Ui {
class LockWidget;
}

namespace clientframework {

class CLockWidget final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLockWidget)

public:
    explicit CLockWidget(QWidget* parent = nullptr);
    ~CLockWidget() override;

    // Puts the keyboard focus on the unlock button.
    void setUnlockButtonFocus();

    // The idle time the password bars opened from here get.
    void setIdleIntervalForTesting(int ms) { m_idleIntervalMs = ms; }
    Ui::LockWidget* formForTesting() const { return m_ui; }

public slots:
    void OnUnlockBtnClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::LockWidget* m_ui = nullptr;
    int m_idleIntervalMs = -1; // -1: the password bar's own
};

} // namespace clientframework
