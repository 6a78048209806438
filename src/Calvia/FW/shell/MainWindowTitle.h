#pragma once

// The main window's title bar: the common title with the name area (key 2),
// the system-menu area (key 4) and the window buttons (key 6), laid out by
// the layout manager's title interface.

#include "src/Calvia/FW/shell/WindowTitle.h"

namespace clientframework {

class CSystemMenuWidget;

class CMainWindowTitle final : public CWindowTitle {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainWindowTitle)

public:
    // The area keys handed to the title interface.
    static constexpr int kNameAreaKey = 2; // IClientTitleAPI::kPartLogo
    static constexpr int kSystemMenuAreaKey = 4; // IClientTitleAPI::kPartSystemMenu
    static constexpr int kWindowButtonsAreaKey = 6; // IClientTitleAPI::kPartButtons

    explicit CMainWindowTitle(QWidget* parent = nullptr);
    ~CMainWindowTitle() override;

    CSystemMenuWidget* systemMenuWidgetForTesting() const { return m_pSystemMenuWidget; }

signals:
    void signalRestartApp();

private:
    CSystemMenuWidget* m_pSystemMenuWidget = nullptr;
};

} // namespace clientframework
