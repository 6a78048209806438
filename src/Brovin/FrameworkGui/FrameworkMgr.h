#pragma once

#include "platform/Base/Singleton.h"

#include <QDialog>
#include <QObject>
#include <QSystemTrayIcon>

class QAction;
class QMenu;

namespace serverframework {

class CMainWindow;

// Carries the framework's close request (made on a library thread) to the
// application object.
class CSignalSet final : public QObject, public Base::CSingleton<CSignalSet> {
    Q_OBJECT

signals:
    void signalCloseFrame();

private:
    friend class Base::CSingleton<CSignalSet>;
    CSignalSet() = default;
};

// Owns the tray icon, its menu and the management window, and relays the
// window's quit and restart requests to the application.
class CFrameworkMgr final : public QDialog {
    Q_OBJECT

public:
    explicit CFrameworkMgr(QWidget* parent = nullptr);
    ~CFrameworkMgr() override;

    CMainWindow* mainWindow() const { return m_mainWindow; }
    QMenu* trayMenu() const { return m_trayMenu; }
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }

signals:
    void signalQuitApp();
    void signalReStartApp();

public slots:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void onCloseApp();
    void menu_clicked(QAction* pAction);

private slots:
    void onMenuQuit();
    void onMenuShow();
    void onModifyPort();
    void onReStart();

protected:
    void changeEvent(QEvent* event) override;

private:
    void createTrayIcon();
    void createTrayMenu();
    void retranslateActions();

    QSystemTrayIcon* m_trayIcon = nullptr;
    CMainWindow* m_mainWindow = nullptr;
    QMenu* m_trayMenu = nullptr;
    QAction* m_quitAction = nullptr;
    QAction* m_showAction = nullptr;
    QAction* m_modifyPortAction = nullptr;
    QAction* m_exportSecurityAction = nullptr;
};

} // namespace serverframework
