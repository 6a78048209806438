#pragma once

#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Base/Encrypt.h"
#include "tests/src/Calvia/FW/logical/TestPeer.h"

// What the client's connection tests share: the service half of the session
// scheme for the peer, a capture of the client's Qt log, and the start-up of
// the loops and the network library.

namespace testpeer {

// The service's side of one session, built on the contract codec's service
// half: its ECDH key pair, the pre-session id, and after a log-in the
// session key and plain token.
class CPeerSession final {
public:
    explicit CPeerSession(const std::string& keyId = "peer");
    ~CPeerSession();

    const std::string& publicKey() const { return m_publicKey; }
    const std::string& keyId() const { return m_keyId; }
    std::string sessionID;
    std::string plainToken;
    Base::Encrypt::CAES aes; // the session key once a log-in was opened

    // data of a preinfo reply with this session's id, key and the given time.
    std::string preInfoData(std::time_t serverTime, bool needRegister = false) const;
    // Opens a log-in body ({"userRequestInfo": {...}}): derives the key from
    // the client's public key and opens sInfo. False on any failure.
    bool openLogin(const std::string& body, std::string& name, std::string& digest, std::string& infoSessionID,
        std::time_t& time);
    // data of a log-in reply with a fresh token sealed under the session key.
    std::string loginReplyData(int websocketPort);
    // Opens a SID; false when it does not belong to this session.
    bool openSid(const std::string& sid, std::time_t& time) const;

private:
    std::string m_keyId;
    std::string m_publicKey;
};

// Every Qt log line written while it lives.
class CLogCapture final {
public:
    CLogCapture();
    ~CLogCapture();
    std::vector<std::string> lines() const;
    std::size_t count(const std::string& part) const;
    bool contains(const std::string& part) const { return count(part) != 0; }
};

// Starts the Notify loop, the work-stealing pool and the network library once.
void startRuntime();
// Stops the Notify loop (running what it holds) and ends the network library,
// so that no task runs while the subjects are destroyed at exit.
void stopRuntime();
// Returns once every task posted to the Notify loop before it has run
// (twice over, so that tasks those tasks posted have run too).
void flushNotifyLoop();

// Waits until `done` holds, checking whenever `cv` is notified.
template <typename Pred>
bool waitUntil(std::mutex& mutex, std::condition_variable& cv, int timeoutMs, Pred done)
{
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

// A string field of a JSON text's object under `wrapper` (or of the root
// when `wrapper` is empty).
std::string jsonField(const std::string& json, const std::string& wrapper, const std::string& key);

} // namespace testpeer

namespace testpeer {

// Opens a session between the client's singletons and `peer` without HTTP:
// key agreement on both sides, the pre-log-in information, a token, start.
void openSessionDirectly(CPeerSession& peer, std::uint16_t webSocketPort = 0);
} // namespace testpeer
