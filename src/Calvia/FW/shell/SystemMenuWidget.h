#pragma once

// The right-hand group of the main title bar: the main menu (Files, Tool,
// Help), the status icon, the user's name and the user menu (password
// change, switching the user, automatic log-in).

#include <QtWidgets/QWidget>

class QAction;
class QHBoxLayout;

namespace Glimmet {
class CMenu;
}

namespace Ui {
class CSystemMenuWidget;
}

namespace clientframework {

class CSystemMenuWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSystemMenuWidget)

public:
    explicit CSystemMenuWidget(QWidget* parent = nullptr);
    ~CSystemMenuWidget() override;

    void initUserMenu();
    void initMainMenu();
    void addUserWidget(QWidget* widget);
    void setStatusWidget(QWidget* widget);
    // "DisableAuto-Login" while automatic log-in is on, else
    // "EnableAuto-login" (also without a system configuration).
    QString autoLoginText() const;
    void setMainWindowHidden(bool hidden);

    QAction* autoLoginActionForTesting() const { return m_pAutoLoginAction; }
    Glimmet::CMenu* mainMenuForTesting() const { return m_pMainMenu; }
    Glimmet::CMenu* userMenuForTesting() const;
    Ui::CSystemMenuWidget* formForTesting() const { return m_ui; }

public slots:
    void onUserMenuBtnClicked();
    void onModifyPassword();
    void onAutoLogin();
    void MenuAboutToShow();
    void onSwitchUser();

private:
    Ui::CSystemMenuWidget* m_ui = nullptr;
    QHBoxLayout* m_pUserLayout = nullptr;
    Glimmet::CMenu* m_pMainMenu = nullptr;
    QAction* m_pAutoLoginAction = nullptr;
};

} // namespace clientframework
