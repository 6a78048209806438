#pragma once

#include "src/Brovin/FrameworkGui/QssReloadNotifyMgr.h"

#include <QDialog>
#include <QPoint>

#include <functional>

class QTimer;

namespace Ui {
class mainWindow;
}

namespace serverframework {

class CWaringDlg;

// The service's management window: software name and logo, the Http port,
// the state, the run time and the automatic-start box; it hides to the tray,
// quits after a confirmation and changes the Http port.
class CMainWindow final : public QDialog, public comm_method::IQssReloadNotifyMgrObserver {
    Q_OBJECT

public:
    static constexpr const char* kAutoRunValueName = "Varnok Atelon.S";
    static constexpr const char* kRunKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

    explicit CMainWindow(QWidget* parent = nullptr);
    ~CMainWindow() override;

    bool readAutoRunConfig();
    bool writeAutoRunConfig(bool flag);

    // Tests replace the administrator check (read once, in the constructor).
    static void setAdminCheck(std::function<bool()> check);

    void onQssReload(const Param& param) override;

    // The dialog's top-left corner for a dialog of size (w, h) shown over this
    // window at offset (dx, dy), or centred on the screen while it is hidden.
    QPoint dialogPosition(int w, int h, int dx, int dy) const;

signals:
    void singnalAppClose();
    void signalRestarServer();
    void signalLoadQss();

public slots:
    void onMinShow();
    void onCloseApp();
    void onModifyPort();
    void onUpdateTime();
    void onAutoRun(int iFlag);
    void onLoadQss();

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applySkinParts();
    // Puts the box back to `state` without running onAutoRun again.
    void setAutoStartSilently(Qt::CheckState state);
    void showNotice(const QString& title, const QString& text);

    Ui::mainWindow* m_ui = nullptr;
    QPoint m_dragOffset;
    QTimer* m_runTimer = nullptr;
    int m_days = 0;
    int m_hours = 0;
    int m_minutes = 0;
    int m_seconds = 0;
    bool m_isAdmin = false;
    CWaringDlg* m_quitDlg = nullptr;
    bool m_dragging = false;
};

} // namespace serverframework
