#pragma once

// The notice shown for one second when the play area enters full screen:
// on a dimmed translucent square, "[ESC] QuitFullScreen" and below it
// "[Ctrl] + [L] Locked".

#include <QtWidgets/QDialog>

class QTimer;

namespace clientframework {

class CFullScreenNotifyWidget final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFullScreenNotifyWidget)

public:
    static constexpr int kShownMs = 1000;

    explicit CFullScreenNotifyWidget(QWidget* parent = nullptr);
    ~CFullScreenNotifyWidget() override = default;

    QTimer* hideTimer() const { return m_pTimer; }
    void setShownMsForTesting(int ms);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_pTimer = nullptr;
};

} // namespace clientframework
