#pragma once

// How a window of the client is assembled from its parts (title bar, tab
// bar, page stack). The built-in form is CDefaultClientMainWindowAPI; a
// layout plug-in may supply another.

#include <QtCore/QMap>

class QWidget;

namespace clientframework {

class IClientMainWindowAPI {
public:
    // Keys of the parts handed to the layout operations.
    enum PartKey { kPartTitle = 1, kPartTabBar = 2, kPartPageStack = 3 };

    virtual ~IClientMainWindowAPI() {}

    // Lays the main window out from `parts`.
    virtual void layoutMainWindow(QWidget* window, const QMap<int, QWidget*>& parts) = 0;
    // Lays an auxiliary (torn-off) window out from `parts`.
    virtual void layoutAuxiliaryWindow(QWidget* window, const QMap<int, QWidget*>& parts) = 0;
};

} // namespace clientframework
