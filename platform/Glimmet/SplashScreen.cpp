/*
 * Puts progress text on the splash picture and remembers the colour and alignment last used.
 */
#include "platform/Glimmet/SplashScreen.h"

#include <QtCore/QCoreApplication>

namespace Glimmet {

CSplashScreen::CSplashScreen(const QPixmap& pixmap, Qt::WindowFlags flags)
    : QSplashScreen(pixmap, flags)
{
    setObjectName(QStringLiteral("GlimmetSplashScreen"));
}

void CSplashScreen::SetMessageInfo(const QString& text, int alignment, const QColor& color)
{
    m_color = color;
    m_alignment = alignment;
    showMessage(text, alignment, color);
    if (isVisible())
        repaint();
    // Clicks and keys stay queued, but timers and queued slots may run inside this call, before it
    // returns.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace Glimmet
