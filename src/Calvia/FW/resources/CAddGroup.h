#pragma once

// The panel that makes one group per checked device, named after the
// device and holding its channels. The group tree opens it in the main
// window's overlay panel; the work runs behind the toolkit's wait dialog.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QHash>
#include <QtWidgets/QFrame>

#include "platform/Base/Error.h"

namespace Ui {
class CAddGroup;
}

namespace Dorvane {
class CGroupMgrInterface;
}

namespace Glimmet {
class CSortFilterModel;
}

namespace clientframework {

class CDeviceListModel;

class CAddGroup : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAddGroup)

public:
    // The group manager is not owned and may be null (Confirm then sends
    // nothing).
    CAddGroup(Dorvane::CGroupMgrInterface* groupManager, QWidget* parent);
    ~CAddGroup() override;

    // Makes the device model and its proxy on the first call; every call
    // unchecks all devices and binds the table to the proxy.
    void initDeviceList();

    CDeviceListModel* deviceModel() const { return m_pDeviceModel; }
    Glimmet::CSortFilterModel* deviceProxy() const { return m_pDeviceProxy; }
    // The devices of the last Confirm and the failures it gave.
    const std::vector<std::pair<std::string, std::string>>& selectedDevices() const { return m_selected; }
    const std::map<std::string, Base::Error::ErrorCode>& failures() const { return m_failures; }

signals:
    void signalClosed();

public slots:
    void onOKBtnClicked();
    void onAbouttoClose();

private:
    // The wait-dialog task: the group manager's import of the selection.
    void importDevices();

    Ui::CAddGroup* m_pUi = nullptr;
    Dorvane::CGroupMgrInterface* m_pGroupMgr = nullptr;
    CDeviceListModel* m_pDeviceModel = nullptr;
    Glimmet::CSortFilterModel* m_pDeviceProxy = nullptr;
    std::vector<std::pair<std::string, std::string>> m_selected;
    std::map<std::string, Base::Error::ErrorCode> m_failures;
    QHash<QString, QString> m_names; // device GUID -> name as listed
};

} // namespace clientframework
