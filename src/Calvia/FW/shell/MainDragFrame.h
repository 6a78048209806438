#pragma once

// The drag frame of the main window: the main title bar above the tab bar,
// busy modules asked before their tab closes, the alarm centre's tab
// reported to the main window.

#include "src/Calvia/FW/shell/BaseDragFrame.h"

namespace clientframework {

class CMainWindowTitle;

class CMainDragFrame final : public CBaseDragFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainDragFrame)

public:
    // `registry` is the process-wide restore registry unless a test gives
    // another; the frame registers with it at once.
    explicit CMainDragFrame(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags(),
                            CClientRestoreManager* registry = nullptr);
    ~CMainDragFrame() override;

    bool canCloseTab(int index) override;
    void closeTab(int index) override;
    void setTabsMovable() override;
    void setPanelWidget(QWidget* widget) override;

    // -1 shows the home panel; any other index makes that tab current.
    void selectTab(int index);
    void resizeTitle();

    CMainWindowTitle* mainTitle() const;

signals:
    void signalAlarmCenterRemoved();
    void signalRestartApp();
    // Asks the title bar to alert the window (its taskbar entry flashes
    // until the window is activated).
    void SignalShowActiveStatus();

public slots:
    // A click on the title bar (the toolkit's title signal).
    void OnWindowTitleClicked();
};

} // namespace clientframework
