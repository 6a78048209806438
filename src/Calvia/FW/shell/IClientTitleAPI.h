#pragma once

// How the title bars are assembled and which menus they show. The built-in
// form is CDefaultClientTitleAPI; a layout plug-in may supply another.

#include <QtCore/QList>
#include <QtCore/QMap>

class QMenu;
class QWidget;

namespace clientframework {

class IClientTitleAPI {
public:
    // Keys of the title parts: 2 the logo and client-name block, 3 a further
    // block, 4 the system menu widget, 6 the window buttons.
    enum PartKey { kPartLogo = 2, kPartExtra = 3, kPartSystemMenu = 4, kPartButtons = 6 };

    virtual ~IClientTitleAPI() {}

    // Takes the menus (keys 1 to 6) into the title's menu bar.
    virtual void setMenus(const QMap<int, QMenu*>& menus) = 0;
    // Shows exactly the stored menus of `keys`, in that order.
    virtual void showMenus(const QList<int>& keys) = 0;
    // Lays the main window's title bar out from `parts`.
    virtual void layoutMainTitle(QWidget* title, const QMap<int, QWidget*>& parts) = 0;
    // Lays an auxiliary window's title bar out from `parts`.
    virtual void layoutAuxiliaryTitle(QWidget* title, const QMap<int, QWidget*>& parts) = 0;
};

} // namespace clientframework
