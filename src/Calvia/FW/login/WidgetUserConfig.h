#pragma once

// The right-hand panel of the user management page: one user at a time,
// either a new user being created (type, name, password, confirmation) or a
// saved user (type fixed, name, the password change), with the function and
// resource permission trees below. Save creates the user on the service or
// sends the changes; cancel discards a new user; defaults puts back the
// permissions of the user type.
//
// A new user exists before it is saved as a record of the user
// configuration's cache (without a GUID), as a row of the page's list and
// as an entry of m_mapNewUsers, whose key is a GUID made here; saving
// replaces that key by the service's GUID.

#include <string>
#include <unordered_map>

#include <QtCore/QModelIndex>
#include <QtWidgets/QWidget>

#include "src/Calvia/FW/logical/SwitchUserMgr.h"

class UserInfoRecord;

namespace Ui {
class CUserConfigWidget;
} // namespace Ui

namespace clientframework {

class CUserMgrModel;
class CUserPmsDestModel;
class CUserPmsModel;

class CWidgetUserConfig final : public QWidget, public CSwitchUserMgrObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CWidgetUserConfig)

public:
    enum Mode : int { kModeNewUser = 0, kModeGivenUser = 1 };

    CWidgetUserConfig(CUserMgrModel* pUserListModel, QWidget* parent = nullptr);
    ~CWidgetUserConfig() override;

    // Mode 0 creates and shows a new pending user (no record); mode 1 shows
    // the given record, pending or saved.
    void showUser(int nMode, UserInfoRecord* pUser);
    void removeNewUser(const std::string& key);
    UserInfoRecord* findNewUser(const std::string& key) const;

    void onNotify(const Param& param) override;

    Ui::CUserConfigWidget* uiForTesting() const { return m_ui; }
    CUserPmsModel* functionModelForTesting() const { return m_pUserPmsModel; }
    CUserPmsDestModel* resourceModelForTesting() const { return m_pUserPmsDestModel; }
    UserInfoRecord* shownUserForTesting() const { return m_pUser; }
    std::size_t pendingCountForTesting() const { return m_mapNewUsers.size(); }

signals:
    void signalUpdateFramePermession();
    void signalAddUser();
    void signalAddUserSuccess();
    void signalCancelBtnClicked();

public slots:
    void onUpdateFramePermession();
    void onDefaultBtnClicked();
    void onSaveBtnClicked();
    void onPerItemChanged(QModelIndex miIndex);
    void onPerItemChanged(std::string strPermissionCode);
    void onLeftTreeHeaderChecked(Qt::CheckState enumCheckState);
    void onPermissionChanged(QString strstrPerName);
    void onLeftSelectionChanged(QModelIndex miIndex);
    void onDefaultPmsChanged(int iIndex);
    void onModifyPasswordClicked();
    void onTextChanged(QString strText);
    void onCancelBtnClicked();

private:
    void fillUserTypes();
    void connectTypeChange();
    void disconnectTypeChange();
    int currentType() const;
    bool checkInput();
    bool isUserNameUsed(const std::string& name) const;
    void complain(QWidget* field, const QString& text);
    void updatePasswordControls(UserInfoRecord* login);
    void showCurrentResources();
    void saveChangedUser();
    void saveNewUser();
    std::string pendingKeyOf(const UserInfoRecord* record) const;
    void writeUserLog(int logType, const UserInfoRecord* record);
    void showNotice(const QString& text);

    Ui::CUserConfigWidget* m_ui = nullptr;
    CUserPmsModel* m_pUserPmsModel = nullptr;
    CUserPmsDestModel* m_pUserPmsDestModel = nullptr;
    int m_nMode = kModeNewUser;
    UserInfoRecord* m_pUser = nullptr;
    CUserMgrModel* m_pUserListModel = nullptr;
    std::unordered_map<std::string, UserInfoRecord*> m_mapNewUsers;
    bool m_bHasPermission = false;
    QMetaObject::Connection m_typeChanged;
};

} // namespace clientframework
