#pragma once

#include <string>

#include "platform/Base/ObserverableWrap.h"
#include "platform/orvo7731/IBaseObserver.h"

// The SID of one request: sessionID "," AES(plain token "," time text). Empty
// when the token is malformed, does not match its hash, or no session key
// exists: such a request has no session and is not sent with one.
std::string makeSessionSID(const std::string& token, const std::string& sessionID, const std::string& timeText);

// sInfo of log-in and registration: AES(name "," password "," sessionID ","
// time text). Empty without a session key, for a name holding "," or when the
// encryption fails.
std::string makeLoginInfo(const std::string& sessionID, const std::string& userName, const std::string& password,
    const std::string& timeText);

namespace clientframework {

class CEnableAutoLoginMgrObserver : public orvo7731::IBaseObserver {
public:
    struct Param {
        int value = 0; // always 0
    };
    virtual void onAutoLoginChanged(const Param& param) = 0;

protected:
    ~CEnableAutoLoginMgrObserver() = default;
};

// Tells its observers, on the Notify loop, that automatic log-in was turned
// on or off.
class CEnableAutoLoginMgr final : public Base::CObserverableWrap<CEnableAutoLoginMgr, CEnableAutoLoginMgrObserver> {
public:
    static CEnableAutoLoginMgr* getInstance();

    CEnableAutoLoginMgr() = default;
    ~CEnableAutoLoginMgr() { m_taskFactory.RevokeAll(); }

    // Posts one notification task per call.
    void notifyAutoLoginChanged();
    void notifyObservers(const CEnableAutoLoginMgrObserver::Param& param);

private:
    Base::CScopedRunnableMethodFactory<CEnableAutoLoginMgr> m_taskFactory{this};
};

} // namespace clientframework
