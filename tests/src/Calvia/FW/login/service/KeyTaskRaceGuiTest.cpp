// A log-in typed in the log-in window while the start-up's key-agreement
// task still runs: the window's log-in waits for the task, so the prepared
// key and the session key are never read while the task writes them. The
// thread checker runs this program in CI.

#include <future>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "src/Calvia/FW/login/LoginFrame.h"
#include "src/Calvia/FW/shell/StartUpObject.h"
#include "tests/src/Calvia/FW/login/service/LoginServiceFixture.h"

using clientframework::CLoginFrame;
using clientframework::CStartUpObject;
using namespace logintest;

namespace {

class KeyTaskRaceTest : public LoginServiceTest {};

TEST_F(KeyTaskRaceTest, ALogInTypedWhileTheKeyTaskRunsWaitsForIt)
{
    registerSuperUser();
    clientframework::LocalUserRecord::clear();
    CStartUpObject object;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> entered;
    std::future<void> taskEntered = entered.get_future();
    // The task waits at its start until the window's log-in is under way.
    object.setKeyTaskGateForTesting([released, &entered] {
        entered.set_value();
        released.wait();
    });
    bool accepted = false;
    object.setLoginRunnerForTesting([&](CLoginFrame& window) {
        EXPECT_EQ(taskEntered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        window.show();
        window.findChild<QLineEdit*>("m_pLineEditUserName")->setText(acceptance::kAdminName);
        window.findChild<QLineEdit*>("pPassword")->setText(kPassword);
        // Let the task go on only now: its key work and the click's log-in
        // would overlap without the window's wait.
        release.set_value();
        QTest::mouseClick(window.findChild<QPushButton*>("m_LoginBtn"), Qt::LeftButton);
        accepted = window.result() == QDialog::Accepted;
        return window.result();
    });
    EXPECT_TRUE(object.ShowLogin());
    EXPECT_TRUE(accepted);
    ASSERT_NE(users()->getCurrentUser(), nullptr);
    EXPECT_TRUE(users()->pendingClientPublicKeyForTesting().empty());
}

} // namespace
