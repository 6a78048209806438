#pragma once

// The log-in step of the start-up: brings the client from a state in which
// the service may not run yet to one in which a user is logged in. While the
// client runs it watches the session, and after a lost session hides the
// main windows and shows the log-in window again.

#include <functional>

#include <QtCore/QFuture>
#include <QtCore/QObject>

#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/shell/InitAppControlSplashObjct.h"

namespace clientframework {

class CLoginFrame;
class CUserConfig;

class CStartUpObject final : public QObject, public CInitAppControlSplashObjct, public ISessionObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CStartUpObject)
public:
    static constexpr int kWaitCount = 150;
    static constexpr int kInitialisingWaitCount = 1200;
    static constexpr int kReloginProbeTimeoutMs = 1000;
    // The service's code while it initialises its database.
    static constexpr int kServerInitialisingCode = 500;

    explicit CStartUpObject(QObject* parent = nullptr);
    ~CStartUpObject() override;

    // True when a user is logged in at its end.
    bool ShowLogin();

    // Session observer: code 0 (session lost) emits signalKeepAliveAbnormal.
    void onSessionNotify(const Param& param) override;

    // Waits for the key-agreement task when one runs; the log-in window calls
    // it before every log-in it sends.
    void waitForKeyTask();

    // Replaces the modal run of the log-in window (the result of exec());
    // tests look at the window and answer it.
    using LoginRunnerForTesting = std::function<int(CLoginFrame& window)>;
    void setLoginRunnerForTesting(LoginRunnerForTesting runner) { m_loginRunnerForTesting = std::move(runner); }
    // Runs on the task's thread before the key agreement (tests hold it back).
    void setKeyTaskGateForTesting(std::function<void()> gate) { m_keyTaskGateForTesting = std::move(gate); }
    bool keyTaskStartedForTesting() const { return m_bKeyTaskStarted; }

signals:
    void signalKeepAliveAbnormal();

public slots:
    void onKeepAliveAbnormal();

private:
    void startKeyTask(CUserConfig* userConfig);
    int runLoginWindow(CLoginFrame& window);

    QFuture<void> m_keyTask;
    bool m_bKeyTaskStarted = false;
    LoginRunnerForTesting m_loginRunnerForTesting;
    std::function<void()> m_keyTaskGateForTesting;
};

} // namespace clientframework
