#pragma once

// Finds out whether the background service runs, starts it from the
// installation when it does not, and polls it with the pre-log-in request
// until it answers or a retry limit is reached. Shows nothing; the callers
// decide what the user sees.

#include <functional>
#include <string>

#include <QtCore/QString>

#include "platform/Base/Noncopyable.h"

namespace protocol {
struct PreInfoData;
} // namespace protocol

class CServerLauncher final : public Base::CNoncopyable {
public:
    static constexpr int kStartPauseMs = 2000;
    static constexpr int kRetryPauseMs = 500;
    static constexpr int kProbeTimeoutMs = 500;
    static constexpr int kStartRetries = 300;
    // waitForServer asks the process table only from this many failed retries on.
    static constexpr int kProcessCheckAfterRetries = 5;

    static CServerLauncher* Instance();

    // The part of `exeName` before its first ".exe" followed by "_D.exe";
    // a name without ".exe" is returned unchanged.
    static std::string getDebugExeName(const std::string& exeName);

    // A process of the service's name, or of its debug name, runs.
    bool isServerRunning();
    // Starts the service when none runs and waits for its first answer;
    // `started` is true only when this call started it and it answered.
    void startServer(bool& started);
    // Polls a service that is expected to run, for up to 2 x count retries;
    // true when it answered.
    bool waitForServer(int count);

    // The probe: one pre-log-in request into `out` with a time-out.
    using ProbeFunction = std::function<bool(protocol::PreInfoData& out, int timeoutMs)>;
    // Starts the program at the path with the working folder.
    using StartFunction = std::function<bool(const std::string& program, const std::string& folder)>;
    // Empty functions restore the pre-log-in request and os::StartDetached.
    // Set before the launcher is used, not while it runs.
    void setProbeForTesting(ProbeFunction probe) { m_probeForTesting = std::move(probe); }
    void setStartForTesting(StartFunction start) { m_startForTesting = std::move(start); }
    // The folder "../Server/" is resolved against in place of the program's
    // own (ends with "/"); empty restores the program's folder.
    void setProgramFolderForTesting(const QString& folder) { m_programFolderForTesting = folder; }

private:
    CServerLauncher() = default;

    bool probe(protocol::PreInfoData& out);
    // Sets the service clock and hands the reply to the session manager.
    static void storeAnswer(const protocol::PreInfoData& reply);
    // The service's executable name and its debug name, read once.
    static const std::string& exeName();
    static const std::string& debugExeName();

    ProbeFunction m_probeForTesting;
    StartFunction m_startForTesting;
    QString m_programFolderForTesting;
};
