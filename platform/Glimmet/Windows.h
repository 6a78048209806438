#pragma once

// Finding the window a widget belongs to.

class QObject;
class QWidget;

namespace Glimmet {

// The top-level window that holds `widget` (the widget itself when it is
// one). When `className` is given, a window that inherits that class (a
// pop-up menu, say) is passed over and the search goes on from the widget it
// was opened from. Null for a null widget.
QWidget* GetIndependentWindow(QWidget* widget, const char* className = nullptr);

// The window to parent a dialog on: the top-level window of `widget`, or,
// without one, the application's active window, else its first visible
// top-level window; never a pop-up, a tool tip or a splash screen. Null when
// there is none.
QWidget* GetParentWindow(QWidget* widget = nullptr);

// The nearest widget among the Qt parents of `object` (not the object
// itself): where a controller or delegate that is no widget shows its
// messages. Null when no parent is a widget.
QWidget* GetOwnerWidget(const QObject* object);

} // namespace Glimmet
