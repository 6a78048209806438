#pragma once

// The modal window through which an operator reaches the client: a connect
// page (the service's port) and a log-in page that either creates the first
// super user (mode 0) or logs an existing user in (mode 1).

#include <functional>

#include <QtCore/QPoint>
#include <QtWidgets/QDialog>

namespace Ui {
class LoginFrame;
} // namespace Ui

namespace clientframework {

class CPasswordTip;

class CLoginFrame final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLoginFrame)
public:
    enum LoginMode : int { kCreateSuperUser = 0, kLogin = 1 };
    enum Page : int { kPageLogin = 0, kPageConnect = 1 };

    explicit CLoginFrame(QWidget* parent = nullptr);
    // Clears the password fields first, so no typed password outlives the
    // window in its memory.
    ~CLoginFrame() override;

    void setLoginMode(int mode);
    void setServerConnected(bool connected);
    void hidePasswordTip();
    void setLanguageComboVisible(bool visible);
    void setQuitAllowed(bool allowed);

    // Called before every log-in or registration the window sends: the
    // start-up object hands in the wait for its key-agreement task, which
    // writes the prepared key that the log-in reads.
    void setBeforeLoginWait(std::function<void()> wait) { m_beforeLoginWait = std::move(wait); }

    // Runs the window modally through the toolkit's modal runner.
    int exec() override;

    int loginModeForTesting() const { return m_nLoginMode; }
    bool serverConnectedForTesting() const { return m_bServerConnected; }
    CPasswordTip* passwordTipForTesting() const { return m_pPasswordTip; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void OnShowLoginTip();
    void OnHideLoginTip();
    void OnMiniBtnClicked();
    void OnCloseBtnClicked();
    void OnLoginBtnOkClicked();
    void OnPasswordTextChanged(QString strText);
    void OnConnectServerClicked();
    void onSetLauguageType(int index);

private:
    // The connect page's task: starts the service when none runs.
    bool startService();
    void setConstructionTexts();
    void fillLanguages();
    void placePasswordTip();
    void syncAutoLogin();
    void showFieldTip(QWidget* field, const QString& text);
    void storePreInfoAfterFailure();
    // Fresh pre-log-in data when the stored data's pre-session has ended or
    // is about to; false (with a notice shown) when the service gave none.
    bool renewPreInfoIfStale();
    void waitBeforeLogin();

    Ui::LoginFrame* m_ui = nullptr;
    int m_nLoginMode = kCreateSuperUser;
    QPoint m_ptDragOffset;
    bool m_bServerConnected = false;
    bool m_bQuitAllowed = true;
    bool m_bDragging = false;
    CPasswordTip* m_pPasswordTip = nullptr;
    std::function<void()> m_beforeLoginWait;
};

} // namespace clientframework
