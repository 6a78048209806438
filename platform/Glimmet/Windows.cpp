#include "platform/Glimmet/Windows.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace Glimmet {

QWidget* GetIndependentWindow(QWidget* widget, const char* className)
{
    QWidget* window = widget ? widget->window() : nullptr;
    // Each step climbs at least one window, so the walk ends at the top.
    while (window && className && window->inherits(className)) {
        QWidget* opener = window->parentWidget();
        if (!opener)
            return nullptr;
        window = opener->window();
    }
    return window;
}

QWidget* GetParentWindow(QWidget* widget)
{
    if (widget)
        return widget->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = top->windowType();
        if (top->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen)
            return top;
    }
    return nullptr;
}

} // namespace Glimmet
