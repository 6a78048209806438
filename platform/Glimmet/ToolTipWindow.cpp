/*
 * Creates and reuses a top-level label that shows a text without taking activation. Get picks the
 * window for a caller's slot, then ShowAt fills, places and times it.
 */
#include "platform/Glimmet/ToolTipWindow.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

namespace Glimmet {

CToolTipWindow::CToolTipWindow(const QString& objectName, QWidget* parent)
    : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(objectName);
    setWordWrap(false);
    setMargin(6);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void CToolTipWindow::ShowAt(const QPoint& globalPos, const QString& text, int milliseconds)
{
    if (text.isEmpty()) {
        hide();
        return;
    }
    setText(text);
    // Frameless, the tip shows no title; as its window name the text is
    // readable by assistive tools and by the end-to-end runs.
    setWindowTitle(text);
    // The size must follow the new text before the position is bounded, since width() and height()
    // enter the limits.
    adjustSize();
    QPoint pos = globalPos;
    if (QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // On a screen spanning 0 to 1919, a tip 100 wide gets x at most 1820. The qMax keeps the
        // limits ordered when the tip is wider than the screen.
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - width() + 1)));
        pos.setY(qBound(area.top(), pos.y(), qMax(area.top(), area.bottom() - height() + 1)));
    }
    move(pos);
    show();
    raise();
    if (milliseconds > 0)
        m_hideTimer.start(milliseconds);
    else
        m_hideTimer.stop();
}

CToolTipWindow* CToolTipWindow::Get(QPointer<CToolTipWindow>& slot, const QString& objectName, QWidget* parent)
{
    QWidget* window = parent ? parent->window() : nullptr;
    if (slot && slot->parentWidget() != window) {
        slot->hide();
        // Deletion waits for the event loop, so the slot is emptied by hand to let a new window be
        // made now.
        slot->deleteLater();
        slot = nullptr;
    }
    if (!slot)
        slot = new CToolTipWindow(objectName, window);
    return slot;
}

} // namespace Glimmet
