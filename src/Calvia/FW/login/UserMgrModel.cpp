/*
 * Keeps one row per user and finds rows again by the key stored beside the name. A reload drops
 * all rows and refills them from the configuration's cache, while the other methods change single
 * rows in place. The records are read while a row is filled and no pointer to them is kept.
 */
#include "src/Calvia/FW/login/UserMgrModel.h"

#include <algorithm>
#include <vector>

#include <QtGui/QIcon>

#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/UserConfig.h"

namespace clientframework {

namespace {

const char kUserIcon[] = ":/ClientFrameWork/LeftTree/Images/System/LeftTree/user.svg";

void fillRow(QStandardItem* row, const std::string& key, const UserInfoRecord* record)
{
    row->setText(QString::fromStdString(record->getName()));
    row->setData(QString::fromStdString(key), CUserMgrModel::kKeyRole);
    row->setIcon(QIcon(QLatin1String(kUserIcon)));
}

} // namespace

CUserMgrModel::CUserMgrModel(QObject* parent) : QStandardItemModel(parent)
{
    setColumnCount(1);
}

void CUserMgrModel::loadUsers()
{
    // Done before the configuration is looked up, so without one the list ends up empty.
    removeRows(0, rowCount());
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    CUserConfig* config = holder ? holder->getUserConfig() : nullptr;
    if (!config)
        return;
    std::vector<UserInfoRecord*> users;
    config->getUserList(users);
    // Stable, so users of one type keep their cache order: types 2, 0, 1, 2 become 0, 1, 2, 2 with
    // the two operators in their old sequence.
    std::stable_sort(users.begin(), users.end(),
        [](const UserInfoRecord* a, const UserInfoRecord* b) { return a->getType() < b->getType(); });
    for (const UserInfoRecord* record : users)
        appendUser(record->getGuid(), record);
}

void CUserMgrModel::appendUser(const std::string& key, const UserInfoRecord* record)
{
    if (!record)
        return;
    auto* row = new QStandardItem();
    row->setEditable(false);
    fillRow(row, key, record);
    appendRow(row);
}

int CUserMgrModel::rowOfKey(const std::string& key) const
{
    const QString wanted = QString::fromStdString(key);
    for (int r = 0; r < rowCount(); ++r) {
        if (item(r)->data(kKeyRole).toString() == wanted)
            return r;
    }
    return -1;
}

std::string CUserMgrModel::keyOfRow(int row) const
{
    const QStandardItem* found = item(row);
    // A row outside the list has no item and yields an empty key.
    return found ? found->data(kKeyRole).toString().toStdString() : std::string();
}

void CUserMgrModel::removeUser(const std::string& key)
{
    const int row = rowOfKey(key);
    if (row >= 0)
        removeRow(row);
}

void CUserMgrModel::updateUser(const std::string& oldKey, const UserInfoRecord* record)
{
    const int row = rowOfKey(oldKey);
    if (row < 0 || !record)
        return;
    // The key is replaced as well: a pending user's local key gives way to the record's GUID, and
    // later lookups must use that.
    fillRow(item(row), record->getGuid(), record);
}

} // namespace clientframework
