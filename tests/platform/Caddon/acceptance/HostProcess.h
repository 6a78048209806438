#pragma once

// The test host (caddon_host) as a child process, for the programs that kill
// the service without warning and start it again.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace acceptance {

constexpr int kHostLineWaitMs = 10000;

// caddon_host in a process of its own, on a folder and two ports, with the
// site and its state file in `siteFolder` when one is given. Its output lines
// are kept: start() waits for "ready", control() for the echo of its line.
class CHostProcess final {
public:
    // `fileLimit`, when given, is the child's open-file limit.
    bool start(const std::string& folder, std::uint16_t http, std::uint16_t ws, const std::string& siteFolder = {},
        rlim_t fileLimit = 0)
    {
        int out[2];
        int in[2];
        if (pipe(out) != 0 || pipe(in) != 0) {
            return false;
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            if (!siteFolder.empty()) {
                setenv("ATELON_SIM_SITE", (siteFolder + "site.json").c_str(), 1);
                setenv("ATELON_SIM_STATE", siteFolder.c_str(), 1);
            }
            if (fileLimit != 0) {
                const struct rlimit limit {fileLimit, fileLimit};
                if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
                    _exit(126);
            }
            const std::string h = std::to_string(http);
            const std::string w = std::to_string(ws);
            execl(CADDON_HOST, CADDON_HOST, folder.c_str(), h.c_str(), w.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];
        FILE* reader = fdopen(out[0], "r");
        m_reader = std::thread([this, reader] {
            char line[1024];
            while (reader && fgets(line, sizeof line, reader)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_lines.emplace_back(line);
                m_cv.notify_all();
            }
            if (reader)
                fclose(reader);
        });
        return waitLine("ready") && !seen("failed");
    }
    pid_t pid() const { return m_pid; }
    // Sends one control line without waiting for its echo.
    bool send(const std::string& line)
    {
        const std::string text = line + "\n";
        return ::write(m_stdin, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // Sends one control line and waits for its echo.
    bool control(const std::string& line) { return send(line) && waitLine(line); }
    // Waits for an output line that begins with `prefix` (a held
    // transaction's "held <name>", for instance).
    bool waitForLine(const std::string& prefix) { return waitLine(prefix); }
    // Stops the host without ending it (SIGSTOP): its sockets stay open and
    // what reaches them goes unanswered, as from a hung service. Returns once
    // the host has stopped: the signal stops a process only when one of its
    // threads takes it up, and its other threads after that one, so until
    // then (long, on a loaded machine) they still answer requests. False when
    // the host ended instead.
    bool freeze()
    {
        if (m_pid <= 0 || ::kill(m_pid, SIGSTOP) != 0)
            return false;
        for (;;) {
            int status = 0;
            const pid_t r = waitpid(m_pid, &status, WUNTRACED);
            if (r == m_pid && WIFSTOPPED(status))
                return true;
            if (r == -1 && errno == EINTR)
                continue;
            if (r == m_pid)
                m_pid = -1; // ended, and reaped here
            return false;
        }
    }
    void kill9()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_stdin >= 0) {
            close(m_stdin);
            m_stdin = -1;
        }
        if (m_reader.joinable()) {
            m_reader.join();
        }
    }
    ~CHostProcess() { kill9(); }

private:
    bool seen(const std::string& prefix)
    {
        for (const std::string& l : m_lines)
            if (l.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    bool waitLine(const std::string& prefix)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(kHostLineWaitMs),
            [&] { return seen(prefix) || (prefix == "ready" && seen("failed")); });
    }

    pid_t m_pid = -1;
    int m_stdin = -1;
    std::thread m_reader;
    std::mutex m_mutex; // guards m_lines
    std::condition_variable m_cv;
    std::vector<std::string> m_lines;
};

} // namespace acceptance
