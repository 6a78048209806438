#pragma once

// Short animations of widgets. Each starts at once and deletes itself when
// it ends; it stops when its widget goes away.

class QPropertyAnimation;
class QWidget;

namespace Glimmet {

// Fades the window from opaque to transparent over `milliseconds`, then
// makes it opaque again (hidden or closed by then, or shown as before).
QPropertyAnimation* fadeOutAnimation(QWidget* window, int milliseconds);
// Slides the widget in from the right edge of its parent (of the screen for
// a window) to where it is now, over `milliseconds`.
QPropertyAnimation* rightSlideAnimation(QWidget* widget, int milliseconds);

} // namespace Glimmet
