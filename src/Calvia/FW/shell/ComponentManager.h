#pragma once

// The component table: the three main components of the client (live view,
// alarm centre, temperature history) with their texts and pictures.

#include <string>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QPixmap>

#include "platform/Glimmet/UiSingleton.h"

namespace clientframework {

struct AppItem {
    std::string key;
    QString name;
    QString description;
    QPixmap panelIcon;        // 64 x 64
    QPixmap tabIcon;          // 32 x 32
    QPixmap tabSelectedIcon;  // 32 x 32, selected
    QPixmap menuIcon;         // 16 x 16
    QString title;
    QString tip;
};

class CComponentManager final : public QObject, public Glimmet::CUiSingleton<CComponentManager> {
    Q_OBJECT

public:
    // The process-wide table is Instance(); further instances serve tests.
    CComponentManager() = default;
    ~CComponentManager() override = default;

    // Rebuilds the table with the texts of the current language.
    void init();
    // Copies the row of `key` (exact) into `item`; false, `item` untouched,
    // when there is none.
    bool findAppItem(AppItem& item, const std::string& key) const;
    void getAppItems(std::vector<AppItem>& items) const;

private:
    std::vector<AppItem> m_items;
};

} // namespace clientframework
