#pragma once

// The hover card of the user frame: name, type and log-in time of the
// logged-in user.

#include <QtWidgets/QFrame>

class UserInfoRecord;

namespace Ui {
class CUserInfoFrame;
}

namespace clientframework {

class CUserInfoFrame final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CUserInfoFrame)

public:
    explicit CUserInfoFrame(QWidget* parent = nullptr);
    ~CUserInfoFrame() override;

    void fillUserInfo(const UserInfoRecord& user);
    // "9:05 2026-12-15" of seconds since 1970 in local time: the hour
    // without, the minute with a leading zero.
    static QString loginTimeText(qint64 secondsSinceEpoch);

    Ui::CUserInfoFrame* formForTesting() const { return m_ui; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::CUserInfoFrame* m_ui = nullptr;
};

} // namespace clientframework
