#pragma once

// Reopening the views of the last run: the steps over what the main window
// and its drag frame supply, so that they are written once and can be
// driven by a recording window.

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>

namespace clientframework {

class CClientRestoreManager;

class IViewRestoreWindow {
public:
    virtual ~IViewRestoreWindow() = default;

    // Opens a frame through the main-window manager (it becomes the first tab).
    virtual void openFrame(const QString& name, const QString& parameter) = 0;
    // Hides the alarm centre docked in the main window.
    virtual void hideAlarmDock() = 0;
    virtual void showHomePanel() = 0;
    // The drag frame's tab selection; -1 shows the home panel.
    virtual void selectTab(int index) = 0;
    // The drag frame's size request to the title bar; (-1, -1) maximises.
    virtual void requestShowSize(int width, int height) = 0;
    virtual void moveWindow(const QPoint& to) = 0;
    virtual void setWindowFixedSize(const QSize& size) = 0;
    virtual void showWindow() = 0;
    // The geometry of the screen that holds the window.
    virtual QRect windowScreenGeometry() const = 0;
    // The geometries of all screens by number.
    virtual QList<QRect> screenGeometries() const = 0;
    // True when the service had no administrator before this log-in.
    virtual bool needRegister() const = 0;
};

// The default window size, and the least screen a saved normal window is
// shown on at its saved size.
constexpr int kDefaultWindowWidth = 1280;
constexpr int kDefaultWindowHeight = 800;
constexpr int kLeastScreenWidth = 1207;
constexpr int kLeastScreenHeight = 799;

// Restores the windows and tabs of the manager's file, or places a default
// window on the home panel when the file was not loaded.
void restoreViews(CClientRestoreManager& manager, IViewRestoreWindow& window);

} // namespace clientframework
