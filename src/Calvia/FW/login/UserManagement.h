#pragma once

// The user management page: the list of the service's users on the left with
// Add and Remove, and on the right the configuration panel of the user
// selected in the list. The page works on the client's user configuration,
// which caches the service's users and sends every change; it needs
// function permission (1, 4) to change anything.

#include <QtCore/QMetaType>
#include <QtWidgets/QFrame>

#include "src/Calvia/FW/logical/SwitchUserMgr.h"
#include "src/Calvia/FW/logical/UserConfig.h"

Q_DECLARE_METATYPE(clientframework::CUserConfigObserver::State)

namespace Ui {
class pUserMgrWidget;
} // namespace Ui

namespace clientframework {

class CUserMgrModel;
class CWidgetUserConfig;

class CUserManagement final : public QFrame, public CUserConfigObserver, public CSwitchUserMgrObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CUserManagement)

public:
    // The most rows after which Add stays off.
    static constexpr int kMaxUserRows = 50;

    explicit CUserManagement(QWidget* parent = nullptr);
    ~CUserManagement() override;

    void onNotify(const CUserConfigObserver::Param& param) override;
    void onNotify(const CSwitchUserMgrObserver::Param& param) override;

    Ui::pUserMgrWidget* uiForTesting() const { return m_ui; }
    CUserMgrModel* userListForTesting() const { return m_pUserMgrModel; }
    CWidgetUserConfig* panelForTesting() const { return m_pUserConfigWidget; }

signals:
    void signalUpdateFramePermession();
    void SignalUpdateUserConfigState(CUserConfigObserver::State enumParamState);

public slots:
    void onUpdateFramePermession();
    void OnUpdateUserConfigState(CUserConfigObserver::State enumParamState);
    void OnAddUser();
    void OnRemoveUser();
    void OnSelectionChanged();
    void onSignalAddDevice();
    void onSignalAddUserSuccess();
    void onSignalCancelBtnClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshPermission();
    void connectSelection();
    void disconnectSelection();
    void removeSelectedUsers(bool ask);
    void enableAddByRows();

    Ui::pUserMgrWidget* m_ui = nullptr;
    CUserMgrModel* m_pUserMgrModel = nullptr;
    CWidgetUserConfig* m_pUserConfigWidget = nullptr;
    bool m_bHasPermission = false;
    QMetaObject::Connection m_selection;
};

} // namespace clientframework
