#pragma once

// The "Help" menu of the main menu: the user manual (the local PDF in an
// unbranded build, the online manual otherwise), the about dialog and the
// open-source licences.

#include "platform/Glimmet/Menu.h"

class QAction;

namespace clientframework {

class CHelpMenu final : public Glimmet::CMenu {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CHelpMenu)

public:
    CHelpMenu(const QString& title, QWidget* parent);
    ~CHelpMenu() override = default;

    // The file and folder names shipped beside the program.
    static constexpr const char* kUserManualFile = "User Manual.pdf";
    // Opened instead of kUserManualFile when the client speaks Chinese.
    static constexpr const char* kChineseUserManualFile = "User Manual.zh.pdf";
    static constexpr const char* kLicensesFolder = "Open Source Software Licenses";

    // Null when the custom configuration hides the entry.
    QAction* userManualActionForTesting() const { return m_pUserManualAction; }

public slots:
    void onOpenUserManual();
    void onOpenUserManualOnline();
    void onAbout();
    void onOpenSourceSoftwareLicenses();

private:
    QAction* m_pUserManualAction = nullptr;
};

} // namespace clientframework
