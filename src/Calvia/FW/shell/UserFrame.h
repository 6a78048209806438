#pragma once

// The logged-in user's name in the title bar, with a hover card of the
// user's details. Follows the log-ins: the switch-user notice of a log-in
// shows the new name.

#include <QtWidgets/QFrame>

#include "src/Calvia/FW/logical/SwitchUserMgr.h"

namespace Ui {
class CUserFrame;
}

namespace clientframework {

class CUserInfoFrame;

class CUserFrame final : public QFrame, public CSwitchUserMgrObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CUserFrame)

public:
    explicit CUserFrame(QWidget* parent = nullptr);
    ~CUserFrame() override;

    void updateUserName();
    void setUserName(const QString& name);
    // Places the hover card centred below the frame and shows it.
    void showUserInfo();

    // Arrives on the Notify loop; a log-in notice is handled on the GUI
    // thread.
    void onNotify(const Param& param) override;

    CUserInfoFrame* cardForTesting() const { return m_pUserInfo; }
    Ui::CUserFrame* formForTesting() const { return m_ui; }

signals:
    void signalUpdateUserName();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    CUserInfoFrame* m_pUserInfo = nullptr;
    Ui::CUserFrame* m_ui = nullptr;
};

} // namespace clientframework
