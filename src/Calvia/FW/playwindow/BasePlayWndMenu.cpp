/*
 * Gives the play windows' context menus a separator helper that can be called repeatedly without
 * doubling lines, and a popup call that blocks until the user decides.
 */
#include "src/Calvia/FW/playwindow/BasePlayWndMenu.h"

#include <QAction>

namespace OrvoPlayWindow {

CBasePlayWndMenu::CBasePlayWndMenu(QWidget* parent)
    : Glimmet::CMenu(parent)
{
}

void CBasePlayWndMenu::AddSeparatorIfNeeded(QMenu* menu)
{
    if (menu == nullptr || menu->actions().isEmpty()) {
        return;
    }
    if (!menu->actions().last()->isSeparator()) {
        menu->addSeparator();
    }
}

QAction* CBasePlayWndMenu::ShowMenuAt(const QPoint& globalPos)
{
    return exec(globalPos);
}

} // namespace OrvoPlayWindow
