#pragma once

// The toolkit's dialog with a bottom bar of two buttons: confirm accepts,
// cancel rejects. ReConnect moves a button's click elsewhere, for dialogs
// that check their input before they accept.

#include "platform/Glimmet/BaseDialog.h"

class QAbstractButton;
class QFrame;
class QHBoxLayout;

namespace Glimmet {

class CCommandButton;
class CSecondaryButton;

class CBaseDialogWithBottom : public CBaseDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBaseDialogWithBottom)

public:
    explicit CBaseDialogWithBottom(QWidget* parent = nullptr);
    ~CBaseDialogWithBottom() override;

    CCommandButton* GetConfirmBtn() const { return m_pConfirmBtn; }
    CSecondaryButton* GetCancelBtn() const { return m_pCancelBtn; }
    QFrame* GetBottomBar() const { return m_pBottomBar; }

    // Removes every connection of the button's clicked() and connects it to
    // `member` (a SLOT() or SIGNAL() text) of `receiver`. False, with
    // nothing changed, for a null button or receiver or an unknown member.
    static bool ReConnect(QAbstractButton* button, QObject* receiver, const char* member);
    // The same for the confirm button.
    bool ReConnect(QObject* receiver, const char* member);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QFrame* m_pBottomBar = nullptr;
    CCommandButton* m_pConfirmBtn = nullptr;
    CSecondaryButton* m_pCancelBtn = nullptr;
};

} // namespace Glimmet
