#pragma once

// Driving the user management page and its panel by their object names.

#include <string>

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "src/Calvia/FW/login/UserManagement.h"
#include "src/Calvia/FW/login/UserMgrModel.h"
#include "src/Calvia/FW/login/UserPmsDestModel.h"
#include "src/Calvia/FW/login/UserPmsModel.h"
#include "src/Calvia/FW/login/WidgetUserConfig.h"

namespace useradmin {

template <typename T>
T* part(QWidget& page, const char* name)
{
    T* found = page.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline QPushButton* button(QWidget& page, const char* name)
{
    return part<QPushButton>(page, name);
}

inline QLineEdit* field(QWidget& page, const char* name)
{
    return part<QLineEdit>(page, name);
}

// The list's row of that name; -1 when none.
inline int rowNamed(clientframework::CUserManagement& page, const std::string& name)
{
    clientframework::CUserMgrModel* list = page.userListForTesting();
    for (int r = 0; r < list->rowCount(); ++r) {
        if (list->item(r)->text().toStdString() == name)
            return r;
    }
    return -1;
}

inline std::vector<std::string> rowNames(clientframework::CUserManagement& page)
{
    std::vector<std::string> names;
    clientframework::CUserMgrModel* list = page.userListForTesting();
    for (int r = 0; r < list->rowCount(); ++r)
        names.push_back(list->item(r)->text().toStdString());
    return names;
}

// Selects the row of that name, which the panel then shows.
inline void selectUser(clientframework::CUserManagement& page, const std::string& name)
{
    const int row = rowNamed(page, name);
    ASSERT_GE(row, 0) << name;
    part<QTreeView>(page, "m_pUserTreeView")->setCurrentIndex(page.userListForTesting()->index(row, 0));
}

// The item data of every entry of the type box.
inline std::vector<int> offeredTypes(QWidget& page)
{
    std::vector<int> types;
    auto* box = part<QComboBox>(page, "pUserType");
    for (int i = 0; i < box->count(); ++i)
        types.push_back(box->itemData(i).toInt());
    return types;
}

inline void chooseType(QWidget& page, int type)
{
    auto* box = part<QComboBox>(page, "pUserType");
    box->setCurrentIndex(box->findData(type));
}

// Chooses the function row of `code` as a click on it does, then sets the
// box of the camera or device row of `key`.
inline void checkResource(clientframework::CWidgetUserConfig& panel, const std::string& code, const std::string& key)
{
    clientframework::CUserPmsModel* functions = panel.functionModelForTesting();
    QStandardItem* row = functions->FindItemByKey(QString::fromStdString(code));
    ASSERT_NE(row, nullptr) << code;
    panel.onPerItemChanged(row->index());
    QStandardItem* resource = panel.resourceModelForTesting()->FindItemByKey(QString::fromStdString(key));
    ASSERT_NE(resource, nullptr) << key;
    resource->setCheckState(Qt::Checked);
}

inline void typePassword(QWidget& page, const QString& password, const QString& confirmation)
{
    field(page, "m_pPassword")->setText(password);
    field(page, "m_pVerifyPassword")->setText(confirmation);
}

} // namespace useradmin
