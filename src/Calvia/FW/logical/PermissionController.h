#pragma once

#include <map>
#include <mutex>
#include <string>

#include <QtCore/QObject>

#include "platform/Base/Singleton.h"
#include "platform/Quarrin/SwitchUserNotifyMgr.h"

namespace clientframework {

// Answers the views' frequent "may the current user use this function" from
// a cache, asking the permission manager once per module and function until
// the next user switch, which empties the cache and emits signalSwitchUser.
class CPermissionController final : public QObject,
                                    public Base::CSingleton<CPermissionController>,
                                    public quarrin::ISwitchUserNotifyMgrObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPermissionController)

public:
    CPermissionController();
    ~CPermissionController() override;

    // Cached answers, denials included. Without a permission manager the
    // answer is false and is not cached.
    bool checkFunPermission(int module, int code);
    // Device management (module 1, function 14).
    bool checkFunPermission14();
    // Group management (module 1, function 1).
    bool checkFunPermission1();

    // A kind-1 notification empties the cache and emits signalSwitchUser on
    // the notifying thread; any other kind changes nothing.
    void onNotify(const quarrin::ISwitchUserNotifyMgrObserver::Param& param) override;

signals:
    void signalSwitchUser();

private:
    // Guards m_cache: a check (including its question to the manager) and
    // the clearing of a user switch never overlap.
    std::mutex m_cacheMutex;
    std::map<std::string, bool> m_cache; // "module-code" -> answer
};

} // namespace clientframework
