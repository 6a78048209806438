#pragma once

#include <QPoint>

#include "platform/Glimmet/Menu.h"

class QAction;
class QMenu;
class QWidget;

namespace OrvoPlayWindow {

// The common ground of the play windows' context menus. GUI thread only.
class CBasePlayWndMenu : public Glimmet::CMenu {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBasePlayWndMenu)

public:
    explicit CBasePlayWndMenu(QWidget* parent);
    ~CBasePlayWndMenu() override = default;

    // Appends a separator to `menu` unless it is null, empty or already ends
    // with one.
    static void AddSeparatorIfNeeded(QMenu* menu);
    // Shows the menu at `globalPos` and waits; the chosen action or null.
    QAction* ShowMenuAt(const QPoint& globalPos);

    virtual void SetDigitalZoomState(bool on) = 0;
};

} // namespace OrvoPlayWindow
