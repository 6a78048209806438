#pragma once

// A scripted HTTP adapter and a visible encryption adapter for the tests of
// the communication layer and of its callers.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Base/Error.h"
#include "platform/Vextor/Vextor.h"

namespace vextortest {

struct ScriptedReply {
    bool ok = true;
    std::string body;
    Base::Error::ErrorCode error; // set when !ok and not {0, 0}
};

// Records every request and answers with the next scripted reply; without
// one it fails as an unreachable service would ({64, 111}).
class ScriptedHttpClient final : public tirel::IHTTPClient {
public:
    void push(ScriptedReply reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies.push_back(std::move(reply));
    }
    // A success whose envelope is "0-0" with `data` (an object text).
    void pushData(const std::string& data) { push({true, R"({"code":"0-0","msg":"","data":)" + data + "}", {}}); }
    void pushRaw(const std::string& bytes) { push({true, bytes, {}}); }

    std::vector<tirel::CommHttpRequest> sent() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }

    bool send(tirel::CommHttpReply& reply, const tirel::CommHttpRequest& request) override
    {
        ScriptedReply next{false, "", Base::Error::ErrorCode(64, 111)};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sent.push_back(request);
            if (!m_replies.empty()) {
                next = m_replies.front();
                m_replies.pop_front();
            }
        }
        if (onSend)
            onSend();
        if (!next.ok) {
            if (next.error != Base::Error::ErrorCode())
                Base::Error::SetLastError(next.error);
            return false;
        }
        reply.body = next.body;
        return true;
    }

    // Runs inside every send, after the request was recorded.
    std::function<void()> onSend;

private:
    mutable std::mutex m_mutex; // guards m_replies and m_sent
    std::deque<ScriptedReply> m_replies;
    std::vector<tirel::CommHttpRequest> m_sent;
};

// "Encrypts" by prefixing "enc:" so a test can see what was encrypted.
class VisibleEncryption final : public tirel::IEncryption {
public:
    bool fail = false;

    bool encrypt(std::vector<std::string>& out, const std::vector<std::string>& in) override
    {
        return apply(out, in, true);
    }
    bool decrypt(std::vector<std::string>& out, const std::vector<std::string>& in) override
    {
        return apply(out, in, false);
    }

private:
    bool apply(std::vector<std::string>& out, const std::vector<std::string>& in, bool encrypt)
    {
        out.clear();
        if (fail) {
            Base::Error::SetLastError(17, 6);
            return false;
        }
        for (const std::string& text : in)
            out.push_back(encrypt ? "enc:" + text : (text.rfind("enc:", 0) == 0 ? text.substr(4) : text));
        return true;
    }
};

// Starts the layer for one test and stops it again.
class VextorSession {
public:
    explicit VextorSession(tirel::IHTTPClient* http, tirel::IEncryption* encryption = nullptr)
    {
        tirel::VextorInitParams params;
        params.httpClient = http;
        params.encryption = encryption;
        started = tirel::VextorInit(params);
    }
    ~VextorSession()
    {
        if (started)
            tirel::VextorUnInit();
    }
    bool started = false;
};

} // namespace vextortest
