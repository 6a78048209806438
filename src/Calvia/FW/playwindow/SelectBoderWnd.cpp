/*
 * Keeps a frame one pixel outside a chosen widget by filtering that widget's resize events.
 */
#include "src/Calvia/FW/playwindow/SelectBoderWnd.h"

#include <QEvent>

namespace OrvoPlayWindow {

CSelectBoderWnd::CSelectBoderWnd(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("m_pSelectBoderWnd"));
}

CSelectBoderWnd::~CSelectBoderWnd()
{
    if (m_pAttached) {
        m_pAttached->removeEventFilter(this);
    }
}

void CSelectBoderWnd::AttachTo(QWidget* widget)
{
    if (!widget) {
        return;
    }
    if (m_pAttached) {
        m_pAttached->removeEventFilter(this);
    }
    m_pAttached = widget;
    FollowAttached();
    widget->installEventFilter(this);
}

bool CSelectBoderWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pAttached.data() && event->type() == QEvent::Resize) {
        FollowAttached();
    }
    return QFrame::eventFilter(watched, event);
}

void CSelectBoderWnd::FollowAttached()
{
    // Geometry is relative to the parent, so both widgets need the same one. A widget at 10,10
    // sized 100x50 gives a frame at 9,9 sized 102x52.
    setGeometry(m_pAttached->geometry().adjusted(-1, -1, 1, 1));
}

} // namespace OrvoPlayWindow
