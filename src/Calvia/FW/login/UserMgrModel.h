#pragma once

// The user list of the user management page: one row per user, its text the
// name, its key (Qt::UserRole + 1) the user's GUID or, for a user not yet
// saved, the local key the configuration panel made for it.

#include <string>

#include <QtGui/QStandardItemModel>

class UserInfoRecord;

namespace clientframework {

class CUserMgrModel final : public QStandardItemModel {
public:
    static constexpr int kKeyRole = Qt::UserRole + 1;

    explicit CUserMgrModel(QObject* parent = nullptr);
    ~CUserMgrModel() override = default;

    // Refills from the user configuration's cache: super user first, then
    // administrators, then operators, each type in cache order.
    void loadUsers();
    void appendUser(const std::string& key, const UserInfoRecord* record);
    void removeUser(const std::string& key);
    // The first row of `oldKey` takes the record's name and GUID.
    void updateUser(const std::string& oldKey, const UserInfoRecord* record);
    // The first row of that key; -1 when none.
    int rowOfKey(const std::string& key) const;
    std::string keyOfRow(int row) const;
};

} // namespace clientframework
