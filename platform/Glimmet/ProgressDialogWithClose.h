#pragma once

// The toolkit's progress dialog: a caption above a progress bar (0 to 100)
// while a task runs. It ends when OnStopChaseByAccept is called (the task's
// watcher does that); when it is closable its close button (or Escape) ends
// it early, emitting SignalCancel first, so the owner can stop the task.

#include "platform/Glimmet/BaseDialog.h"

class QProgressBar;

namespace Glimmet {

class CLabel;

class ProgressDialogWithClose final : public CBaseDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressDialogWithClose)

public:
    ProgressDialogWithClose(QWidget* parent, const QString& caption, bool closable = true);
    ~ProgressDialogWithClose() override;

    QString GetCaption() const;
    int GetProgressValue() const;
    // Runs until stopped; at once when it was stopped before.
    int exec() override;
    QString MessageTextForTesting() const override { return GetCaption(); }

public slots:
    // Ends the dialog (accepted), also before exec() has started it.
    void OnStopChaseByAccept();
    // Values outside 0 to 100 are clamped.
    void OnSetProgressValue(int value);
    // Ends the dialog rejected; a closable dialog emits SignalCancel first.
    void reject() override;

signals:
    void SignalCancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CLabel* m_pCaption = nullptr;
    QProgressBar* m_pBar = nullptr;
    bool m_bClosable = true;
    bool m_bStopped = false;
};

} // namespace Glimmet
