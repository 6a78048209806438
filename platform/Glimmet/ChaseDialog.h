#pragma once

// The toolkit's wait dialog: an animation and a text while a task runs. It
// ends when OnImmediatelyStopChase is called (the task's watcher does that),
// or, when it is closable, by its close button. Unlike the question dialogs
// it is never answered by a test script: it ends with its task.

#include "platform/Glimmet/BaseDialog.h"

class QMovie;

namespace Glimmet {

class CLabel;

class CChaseDialog final : public CBaseDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CChaseDialog)

public:
    // `animation`: a GIF (file or resource); when it cannot be read a
    // spinner is drawn instead. `closable`: show the close button.
    CChaseDialog(QWidget* parent, const QString& animation, const QString& text, bool closable = false);
    ~CChaseDialog() override;

    QString GetText() const;
    // Runs until stopped; at once when it was stopped before.
    int exec() override;
    QString MessageTextForTesting() const override { return GetText(); }

public slots:
    // Ends the wait (accepted), also before exec() has started it.
    void OnImmediatelyStopChase();
    // The dialog ends rejected; a closable wait (close button, Escape)
    // emits SignalCancel first.
    void reject() override;

signals:
    void SignalCancel();

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CLabel* m_pAnimationLabel = nullptr;
    CLabel* m_pTextLabel = nullptr;
    QMovie* m_pMovie = nullptr;
    bool m_bClosable = false;
    bool m_bStopped = false;
    int m_nSpinTimer = 0;
    int m_nSpinStep = 0;
};

} // namespace Glimmet
