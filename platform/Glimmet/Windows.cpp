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
    // Never a pop-up, a tool tip or the splash screen, even the active one:
    // the splash is deleted when the start-up ends and would take its
    // children with it.
    const auto canParent = [](const QWidget* top) {
        const Qt::WindowType type = top->windowType();
        return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
    };
    if (QWidget* active = QApplication::activeWindow()) {
        if (canParent(active))
            return active;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && canParent(top))
            return top;
    }
    return nullptr;
}

QWidget* GetOwnerWidget(const QObject* object)
{
    for (QObject* parent = object ? object->parent() : nullptr; parent != nullptr; parent = parent->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(parent))
            return widget;
    }
    return nullptr;
}

} // namespace Glimmet
