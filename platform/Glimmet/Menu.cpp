/*
 * Lets QMenu paint itself, then draws the right-hand icons over the finished rows, so they lie on
 * top of the skin's background.
 */
#include "platform/Glimmet/Menu.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

#include "platform/Glimmet/Action.h"

namespace Glimmet {

namespace {
// Called from both constructors, before the menu can be shown, because setWindowFlags() hides a
// visible widget.
void prepare(QMenu* menu)
{
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);
}
} // namespace

CMenu::CMenu(QWidget* parent)
    : QMenu(parent)
{
    prepare(this);
}

CMenu::CMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
{
    prepare(this);
}

void CMenu::paintEvent(QPaintEvent* event)
{
    QMenu::paintEvent(event);
    QPainter painter(this);
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    for (QAction* action : actions()) {
        const auto* entry = qobject_cast<const CActionwithRightIcon*>(action);
        if (!entry || !entry->isVisible())
            continue;
        const QIcon icon = entry->ShownRightIcon();
        if (icon.isNull())
            continue;
        const QRect row = actionGeometry(action);
        // With 16-pixel icons, a row whose right edge is 199 and centre is 15 gets its icon at x
        // 175, y 7.
        const QRect place(row.right() - side - 8, row.center().y() - side / 2, side, side);
        icon.paint(&painter, place, Qt::AlignCenter, entry->isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
}

} // namespace Glimmet
