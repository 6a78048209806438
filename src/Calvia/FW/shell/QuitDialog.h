#pragma once

#include "platform/Glimmet/BaseDialogWithBottom.h"

namespace Glimmet {
class CCheckBox;
class CLabel;
} // namespace Glimmet

namespace clientframework {

// The confirmation shown when the main window is closed, with the option to
// stop the background service together with the client. Accepted means
// quit; the option lives in the system configuration, and every new dialog
// sets it to off (and saves that) first.
class CQuitDialog final : public Glimmet::CBaseDialogWithBottom {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CQuitDialog)

public:
    explicit CQuitDialog(QWidget* parent = nullptr);
    ~CQuitDialog() override;

    // Null when the client has no system configuration.
    Glimmet::CCheckBox* optionForTesting() const { return m_pOption; }
    Glimmet::CLabel* questionForTesting() const { return m_pQuestion; }
    Glimmet::CLabel* tipIconForTesting() const { return m_pTipIcon; }
    Glimmet::CLabel* tipTextForTesting() const { return m_pTipText; }

public slots:
    // The option's new check state: stores it at once, shows or hides the
    // tip and resizes the dialog.
    void onStateChanged(int state);

private:
    Glimmet::CLabel* m_pPicture = nullptr;
    Glimmet::CLabel* m_pQuestion = nullptr;
    Glimmet::CCheckBox* m_pOption = nullptr;
    Glimmet::CLabel* m_pTipIcon = nullptr;
    Glimmet::CLabel* m_pTipText = nullptr;
};

} // namespace clientframework
