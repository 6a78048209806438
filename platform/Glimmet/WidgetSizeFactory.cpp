#include "platform/Glimmet/WidgetSizeFactory.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

namespace Glimmet {

namespace {

QScreen* screenOf(const QWidget* widget)
{
    QScreen* screen = QGuiApplication::screenAt(widget->geometry().center());
    return screen ? screen : QGuiApplication::primaryScreen();
}

// A window fixed to its size (the main window starts so) would keep that
// size under the screen's geometry: its maximum is lifted, its minimum kept.
void liftFixedSize(QWidget* target)
{
    target->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

} // namespace

QWidget* CWidgetSizeFactory::SizeTargetWidget() const
{
    return dynamic_cast<QWidget*>(const_cast<CWidgetSizeFactory*>(this));
}

bool CWidgetSizeFactory::IsMaximized() const
{
    const QWidget* target = SizeTargetWidget();
    return m_state == State::Maximized || (target && target->isMaximized());
}

bool CWidgetSizeFactory::IsFullScreen() const
{
    const QWidget* target = SizeTargetWidget();
    return m_state == State::FullScreen || (target && target->isFullScreen());
}

void CWidgetSizeFactory::remember(QWidget* target)
{
    if (m_state == State::Normal && !target->isMaximized() && !target->isFullScreen())
        m_normalGeometry = target->geometry();
}

void CWidgetSizeFactory::ShowNormal(const QSize& size)
{
    QWidget* target = SizeTargetWidget();
    if (!target)
        return;
    remember(target);
    m_state = State::Normal;
    QRect geometry = m_normalGeometry.isValid() ? m_normalGeometry : target->geometry();
    if (size.isValid() && !size.isEmpty()) {
        // Centred on the size the window can take: a window of fixed size
        // asked for one pixel more (the re-layout nudge of the title bar)
        // keeps its size, and centring on the size it does not get would
        // move it up and left by a pixel at every nudge.
        const QSize taken = size.expandedTo(target->minimumSize()).boundedTo(target->maximumSize());
        const QPoint centre = geometry.center();
        geometry.setSize(taken);
        geometry.moveCenter(centre);
    }
    target->setWindowState(target->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    target->setGeometry(geometry);
    target->show();
    m_normalGeometry = geometry;
}

void CWidgetSizeFactory::ShowMaximized()
{
    QWidget* target = SizeTargetWidget();
    if (!target)
        return;
    remember(target);
    m_state = State::Maximized;
    liftFixedSize(target);
    QScreen* screen = screenOf(target);
    if (screen)
        target->setGeometry(screen->availableGeometry());
    target->setWindowState((target->windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
    target->show();
}

void CWidgetSizeFactory::ShowFullScreen()
{
    QWidget* target = SizeTargetWidget();
    if (!target)
        return;
    remember(target);
    m_state = State::FullScreen;
    liftFixedSize(target);
    QScreen* screen = screenOf(target);
    if (screen)
        target->setGeometry(screen->geometry());
    target->setWindowState((target->windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
    target->show();
}

} // namespace Glimmet
