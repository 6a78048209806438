/*
 * Turns left-button input on a title bar into moves and size changes of its window, and passes on
 * that window's state changes. Each action looks up the independent window afresh, while an event
 * filter follows the watched window and is renewed when the title's parent changes. Size requests
 * go to the window when it is a size factory, otherwise to the title's own factory base.
 */
#include "platform/Glimmet/FancyTitle.h"

#include <QtGui/QMouseEvent>

#include "platform/Glimmet/WidgetMaximizeManager.h"
#include "platform/Glimmet/Windows.h"

namespace Glimmet {

CFancyTitle::CFancyTitle(QWidget* parent)
    : QFrame(parent)
{
    watchWindow();
}

CFancyTitle::~CFancyTitle() = default;

QWidget* CFancyTitle::SizeTargetWidget() const
{
    return GetIndependentWindow(const_cast<CFancyTitle*>(this));
}

bool CFancyTitle::IsWindowMaximized() const
{
    QWidget* window = SizeTargetWidget();
    if (auto* factory = dynamic_cast<CWidgetSizeFactory*>(window); factory && factory != this)
        return factory->IsMaximized();
    return IsMaximized();
}

bool CFancyTitle::IsWindowFullScreen() const
{
    QWidget* window = SizeTargetWidget();
    if (auto* factory = dynamic_cast<CWidgetSizeFactory*>(window); factory && factory != this)
        return factory->IsFullScreen();
    return IsFullScreen();
}

void CFancyTitle::OnImitateDoubleClick()
{
    QWidget* window = SizeTargetWidget();
    if (!window)
        return;
    auto* factory = dynamic_cast<CWidgetSizeFactory*>(window);
    if (!factory)
        factory = this;
    // Either enlarged state goes back to normal first; the manager's mode matters only when the
    // window is at its normal size.
    if (factory->IsMaximized() || factory->IsFullScreen())
        factory->ShowNormal();
    else if (CWidgetMaximizeManager::Instance()->GetMaximizeMode() == CWidgetMaximizeManager::kFullScreen)
        factory->ShowFullScreen();
    else
        factory->ShowMaximized();
    // A watched window reports the change through its state-change event.
    if (!m_pWatchedWindow)
        emit SignalWndSizeStatusChanged();
}

bool CFancyTitle::event(QEvent* event)
{
    // The title may be put into its window after construction.
    if (event->type() == QEvent::ParentChange)
        watchWindow();
    return QFrame::event(event);
}

void CFancyTitle::watchWindow()
{
    QWidget* window = GetIndependentWindow(this);
    // A title that is its own independent window is not watched. With nothing watched,
    // OnImitateDoubleClick sends the status signal itself.
    if (window == m_pWatchedWindow || window == this)
        return;
    if (m_pWatchedWindow)
        m_pWatchedWindow->removeEventFilter(this);
    m_pWatchedWindow = window;
    if (m_pWatchedWindow) {
        m_pWatchedWindow->installEventFilter(this);
        // The pointer is raw, so it has to be cleared when the window dies. The comparison keeps
        // the end of a formerly watched window from clearing the pointer to its successor.
        connect(m_pWatchedWindow, &QObject::destroyed, this, [this](QObject* gone) {
            if (gone == m_pWatchedWindow)
                m_pWatchedWindow = nullptr;
        });
    }
}

bool CFancyTitle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pWatchedWindow && event->type() == QEvent::WindowStateChange)
        emit SignalWndSizeStatusChanged();
    return QFrame::eventFilter(watched, event);
}

void CFancyTitle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit SignalClicked();
        if (QWidget* window = SizeTargetWidget()) {
            m_bDragging = true;
            // The grab point relative to the frame's corner: a press at (300, 210) on a window at
            // (100, 200) gives (200, 10), so a move to (350, 260) puts the window at (150, 250).
            m_dragOffset = event->globalPos() - window->frameGeometry().topLeft();
        }
    }
    QFrame::mousePressEvent(event);
}

void CFancyTitle::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* window = SizeTargetWidget();
    // A maximised or full-screen window stays where it is.
    if (m_bDragging && window && (event->buttons() & Qt::LeftButton) && !IsWindowMaximized()
        && !IsWindowFullScreen())
        window->move(event->globalPos() - m_dragOffset);
    QFrame::mouseMoveEvent(event);
}

void CFancyTitle::mouseReleaseEvent(QMouseEvent* event)
{
    m_bDragging = false;
    QFrame::mouseReleaseEvent(event);
}

void CFancyTitle::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_bDoubleClickEnabled && event->button() == Qt::LeftButton)
        OnImitateDoubleClick();
    QFrame::mouseDoubleClickEvent(event);
}

} // namespace Glimmet
