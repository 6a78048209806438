#include "src/Calvia/FW/shell/ToolWindowHost.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include "platform/Glimmet/BaseDialog.h"
#include "platform/Glimmet/Windows.h"

namespace clientframework {

namespace {

// The window the operator opened the menu from: a menu is a pop-up window of
// its own, so the walk climbs past pop-ups to the window that holds them.
QWidget* openerWindow(QWidget* menu)
{
    QWidget* window = menu ? menu->window() : nullptr;
    while (window && window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window && window->windowType() != Qt::Popup ? window : nullptr;
}

// Centred on the opener and kept inside it (and inside its screen), so the
// dialog never runs past the main window's edges when it fits in it.
QPoint placeInside(const QSize& size, const QWidget* opener)
{
    const QRect room = opener->frameGeometry();
    QRect area = room;
    if (const QScreen* screen = opener->screen())
        area &= screen->availableGeometry();
    if (area.isEmpty())
        area = room;
    QPoint topLeft(room.center().x() - size.width() / 2, room.center().y() - size.height() / 2);
    topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() - size.width() + 1)));
    topLeft.setY(qBound(area.top(), topLeft.y(), qMax(area.top(), area.bottom() - size.height() + 1)));
    return topLeft;
}

} // namespace

QWidget* CToolWindowHost::content(QWidget* menu, const ContentFactory& factory)
{
    if (!m_content)
        m_content = factory(Glimmet::GetParentWindow(menu));
    return m_content;
}

Glimmet::CBaseDialog* CToolWindowHost::dialogForTesting() const
{
    return qobject_cast<Glimmet::CBaseDialog*>(m_dialog.data());
}

void CToolWindowHost::show(QWidget* menu, const QString& title)
{
    if (!m_content)
        return;
    if (!m_dialog)
        m_dialog = new Glimmet::CBaseDialog(Glimmet::GetIndependentWindow(menu));
    auto* dialog = static_cast<Glimmet::CBaseDialog*>(m_dialog.data());
    // At every opening, so that the dialog follows the content's size as it
    // is now and gets the content back wherever it was put meanwhile.
    dialog->SetResizeOnMove(true);
    m_content->setParent(dialog->GetSetUpUiWidget());
    dialog->setFixedSize(m_content->width(), m_content->height() + m_extraHeight);
    dialog->SetContentWnd(m_content);
    dialog->SetCloseBtnVisible(true);
    dialog->SetTitle(title);
    if (const QWidget* opener = openerWindow(menu))
        dialog->move(placeInside(dialog->size(), opener));
    dialog->show();
}

} // namespace clientframework
