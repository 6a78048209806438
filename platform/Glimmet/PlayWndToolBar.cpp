/*
 * Keeps the widgets of each side in an ordered list apart from the Qt layout. AddWidgets changes
 * only that list and the parent, so a new widget gets its place when LayoutAll rebuilds the
 * layout, whereas DeleteWidgets acts on the layout at once.
 */
#include "platform/Glimmet/PlayWndToolBar.h"

#include <QtGui/QCursor>
#include <QtWidgets/QHBoxLayout>

namespace Glimmet {

CPlayWndToolBar::CPlayWndToolBar(QWidget* parent)
    : QWidget(parent)
    , m_pLayout(new QHBoxLayout(this))
    , m_pExtendArea(new QWidget(this))
{
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    m_pExtendArea->setObjectName(QStringLiteral("m_pExtendArea"));
    m_pExtendArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pLayout->addWidget(m_pExtendArea);
    m_pLayout->addStretch(1);
}

CPlayWndToolBar::~CPlayWndToolBar() = default;

void CPlayWndToolBar::AddWidgets(Side side, const QList<QWidget*>& widgets)
{
    for (QWidget* widget : widgets) {
        if (widget != nullptr && !m_sides[side].contains(widget)) {
            // Reparenting hides a widget, so one that is already a child of the bar is left alone.
            if (widget->parentWidget() != this) {
                widget->setParent(this);
            }
            m_sides[side].append(widget);
        }
    }
}

void CPlayWndToolBar::DeleteWidgets(Side side, const QList<QWidget*>& widgets)
{
    for (QWidget* widget : widgets) {
        // A widget not on this side is left untouched. One that is removed stays a child of the
        // bar.
        if (widget != nullptr && m_sides[side].removeAll(widget) > 0) {
            m_pLayout->removeWidget(widget);
            widget->hide();
        }
    }
}

void CPlayWndToolBar::LayoutAll()
{
    while (m_pLayout->count() > 0) {
        // takeAt hands over the layout item; deleting it leaves the widget itself alive.
        delete m_pLayout->takeAt(0);
    }
    for (QWidget* widget : m_sides[Left]) {
        m_pLayout->addWidget(widget);
    }
    m_pLayout->addWidget(m_pExtendArea);
    // Side 1 stays at the right also while the extension area is hidden.
    m_pLayout->addStretch(1);
    for (QWidget* widget : m_sides[Right]) {
        m_pLayout->addWidget(widget);
    }
    // Applies the new geometry now instead of at the next event loop pass.
    m_pLayout->activate();
}

QList<QWidget*> CPlayWndToolBar::GetWidgets(Side side) const
{
    return m_sides[side];
}

bool CPlayWndToolBar::IsMouseEnterExtend() const
{
    return m_pExtendArea->isVisible() && m_pExtendArea->rect().contains(m_pExtendArea->mapFromGlobal(QCursor::pos()));
}

bool CPlayWndToolBar::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}

} // namespace Glimmet
