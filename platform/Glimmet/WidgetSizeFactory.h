#pragma once

// The size states of a frameless window: normal, maximised (the screen's
// available area) and full screen. Frameless windows cannot rely on the
// window manager for these, so the factory sets the geometry itself and
// remembers the normal geometry to return to. Mixed into window classes;
// whoever holds a QWidget asks with dynamic_cast whether it has one.

#include <QtCore/QRect>
#include <QtCore/QSize>

class QWidget;

namespace Glimmet {

class CWidgetSizeFactory {
public:
    virtual ~CWidgetSizeFactory() = default;

    bool IsMaximized() const;
    bool IsFullScreen() const;
    // Normal state with `size`, centred where the window was; an invalid
    // size keeps the remembered normal geometry.
    void ShowNormal(const QSize& size = QSize());
    void ShowNormal(int width, int height) { ShowNormal(QSize(width, height)); }
    void ShowMaximized();
    // The names the alarm pop-up calls them by.
    bool IsMaximize() const { return IsMaximized(); }
    void Maximize() { ShowMaximized(); }
    void ShowFullScreen();

protected:
    CWidgetSizeFactory() = default;
    // The window the states apply to; by default the object itself.
    virtual QWidget* SizeTargetWidget() const;

private:
    enum class State { Normal, Maximized, FullScreen };
    void remember(QWidget* target);

    State m_state = State::Normal;
    QRect m_normalGeometry;
};

} // namespace Glimmet
