#pragma once

// caddon_host in a process of its own, for the tests that kill the service
// (SIGKILL) and start it again on the same folder. CADDON_HOST names the
// program (the test's CMake defines it).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace acceptance {

// The host on a folder, two ports and the site in `siteFolder`; its output
// lines are kept for the control echoes.
class CHostProcess final {
public:
    static constexpr int kLineWaitMs = 10000;

    bool start(const std::string& folder, const std::string& siteFolder, std::uint16_t http, std::uint16_t ws)
    {
        int out[2];
        int in[2];
        if (pipe(out) != 0 || pipe(in) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            setenv("ATELON_SIM_SITE", (siteFolder + "site.json").c_str(), 1);
            setenv("ATELON_SIM_STATE", siteFolder.c_str(), 1);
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
    // Sends one control line without waiting for its answer.
    bool send(const std::string& line)
    {
        const std::string text = line + "\n";
        return ::write(m_stdin, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // Sends one control line and waits for its echo.
    bool control(const std::string& line) { return send(line) && waitLine(line); }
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
        if (m_reader.joinable())
            m_reader.join();
    }
    ~CHostProcess() { kill9(); }

private:
    // The caller holds m_mutex.
    bool seen(const std::string& prefix) const
    {
        for (const std::string& l : m_lines)
            if (l.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    bool waitLine(const std::string& prefix)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(kLineWaitMs),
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
