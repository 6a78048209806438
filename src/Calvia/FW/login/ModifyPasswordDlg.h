#pragma once

// Changes the password of one user on the service. The old password is asked
// for only when the logged-in user does not outrank that user.

#include "platform/Glimmet/BaseDialogWithBottom.h"

namespace Ui {
class ModifyPasswordDlg;
} // namespace Ui

class UserInfoRecord;

namespace clientframework {

class CModifyPasswordDlg final : public Glimmet::CBaseDialogWithBottom {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CModifyPasswordDlg)
public:
    // `user` is not owned and must outlive the dialog.
    explicit CModifyPasswordDlg(UserInfoRecord* user, QWidget* parent = nullptr);
    // Clears the password fields first.
    ~CModifyPasswordDlg() override;

    bool checkInput();

public slots:
    void OnTextChanged(QString strText);
    void OnConfirmBtnClicked();

private:
    Ui::ModifyPasswordDlg* m_ui = nullptr;
    UserInfoRecord* m_pUser = nullptr;
};

} // namespace clientframework
