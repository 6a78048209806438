#pragma once

// The function permission tree of the user configuration panel: one row per
// permission item of the service that the shown user's type may hold, and
// the one permission entry list (codes and resource keys) the panel saves.
// Which rows the logged-in user may change follows the user types: 0 super
// user, 1 administrator, 2 operator; a smaller number ranks higher.

#include <map>
#include <string>
#include <vector>

#include <QtCore/QModelIndex>
#include <QtGui/QColor>

#include "Common/Protocol/JSONStruct/HTTP/PermissionJSONStruct.h"
#include "platform/Glimmet/StandardItemModel.h"

class UserInfoRecord;

namespace Glimmet {
class CStandardItem;
} // namespace Glimmet

namespace clientframework {

class CUserPmsModel final : public Glimmet::CStandardItemModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CUserPmsModel)

public:
    // Item roles: the code, and the user type the row was built for.
    static constexpr int kCodeRole = Qt::UserRole + 1;
    static constexpr int kUserTypeRole = Qt::UserRole + 2;
    // The header's check-box flag that Glimmet::CHeaderView reads.
    static constexpr int kHeaderCheckableRole = Qt::UserRole + 130;

    CUserPmsModel(QObject* parent, bool bHasPermission);
    ~CUserPmsModel() override = default;

    // Rows of an existing user as the logged-in user sees them.
    void showUserPermissions(UserInfoRecord* user);
    // Rows with the defaults of a user type (new user, type change, defaults).
    void loadDefaultPermissions(int userType);

    std::vector<std::string> getSelectedPermissions() const { return m_vecSelected; }
    // The logged-in user's entries as the last showUserPermissions read them
    // (none when that user is a super user, who holds everything).
    const std::vector<std::string>& loginUserPermissions() const { return m_vecLoginUserPms; }
    // Puts back a list that could not be saved; the rows follow it.
    void setSelectedPermissions(const std::vector<std::string>& entries);
    // A code: drops the code and every resource key of exactly that code.
    // A resource key: drops that key. Entries are compared whole, never as
    // substrings.
    void removePermission(const std::string& text);
    // Adds a resource key per camera or device for a resource code.
    void addAllResources(const std::string& code);
    // Whether some resource key of the key's code is still selected.
    bool hasResourceSelected(const std::string& resourceKey) const;
    void setCurrentIndex(const QModelIndex& index) { m_miCurrent = index; }
    QModelIndex currentIndex() const { return m_miCurrent; }
    void syncCurrentItemCheck(bool bResourceSelected);
    QString describeText(const std::string& describe) const;

    // The items available to a user type, in the service's order.
    std::vector<protocol::PermissionItem> availableItems(int userType) const;
    bool isSelected(const std::string& entry) const;
    bool isHeldByLoginUser(const std::string& entry) const;
    bool hasPermission() const { return m_bHasPermission; }
    void appendSelected(const std::string& entry) { m_vecSelected.push_back(entry); }
    QColor onlineColor() const { return m_colorOnline; }
    QColor offlineColor() const { return m_colorOffline; }

    void setPermissionItemsForTesting(std::vector<protocol::PermissionItem> items) { m_vecPermissionItems = std::move(items); }

signals:
    void signalDestSelectChanged(int iUserRole, std::string strPermission);
    void signalSelectChanged(QModelIndex miIndex);

public slots:
    void onDataChanged(QModelIndex miIndex);

private:
    void initDescribeTable();
    void connectDataChanged();
    void disconnectDataChanged();
    Glimmet::CStandardItem* appendRow(const protocol::PermissionItem& item, int userType);
    void setHeaderCheckable(bool checkable);

    bool m_bHasPermission = false;
    std::vector<std::string> m_vecSelected;
    std::vector<std::string> m_vecLoginUserPms;
    std::vector<protocol::PermissionItem> m_vecPermissionItems;
    std::map<std::string, QString> m_mapDescribe;
    QColor m_colorOnline{QStringLiteral("#CCCCCC")};
    QColor m_colorOffline{QStringLiteral("#808080")};
    QModelIndex m_miCurrent;
    QMetaObject::Connection m_dataChanged;
};

} // namespace clientframework
