/*
 * Answers permission questions from a map and asks the permission manager when an answer is
 * absent. A user-switch notification empties the map and then signals the views, so that their
 * next question reaches the manager again. One mutex covers both paths.
 */
#include "src/Calvia/FW/logical/PermissionController.h"

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/PermissionManager.h"

namespace clientframework {

namespace {

std::string cacheKey(int module, int code)
{
    // The dash keeps pairs apart: module 1 with code 14 gives "1-14" and module 11 with code 4
    // gives "11-4", where both would otherwise be "114".
    return std::to_string(module) + "-" + std::to_string(code);
}

} // namespace

CPermissionController::CPermissionController() : QObject(nullptr)
{
    Base::CSingleton<quarrin::CSwitchUserNotifyMgr>::Instance().RegisterObserver(this);
}

CPermissionController::~CPermissionController()
{
    Base::CSingleton<quarrin::CSwitchUserNotifyMgr>::Instance().SyncUnregisterObserver(this);
}

bool CPermissionController::checkFunPermission(int module, int code)
{
    const std::string key = cacheKey(module, code);
    // Held through the manager's answer and the store. If it were released in between, a user
    // switch could clear the map and the previous user's answer would then be stored for the new
    // one.
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    const auto found = m_cache.find(key);
    if (found != m_cache.end()) {
        return found->second;
    }
    Dorvane::CPermissionManager* manager = Glimmet::CObjectSingleton<Dorvane::CPermissionManager>::Instance();
    if (!manager) {
        return false;
    }
    const bool allowed = manager->verityFunPermission(module, code, nullptr, Dorvane::kShowNoPrivilegeNone);
    m_cache[key] = allowed;
    return allowed;
}

bool CPermissionController::checkFunPermission14()
{
    return checkFunPermission(protocol::contract::kPermissionModule, protocol::contract::kFuncDeviceManagement);
}

bool CPermissionController::checkFunPermission1()
{
    return checkFunPermission(protocol::contract::kPermissionModule, protocol::contract::kFuncGroupManagement);
}

void CPermissionController::onNotify(const quarrin::ISwitchUserNotifyMgrObserver::Param& param)
{
    if (param.kind != quarrin::ISwitchUserNotifyMgrObserver::kUpdateFrame) {
        return;
    }
    {
        // The inner scope releases the mutex before the signal. A directly connected slot may call
        // checkFunPermission, which takes the same non-recursive mutex and would otherwise
        // deadlock.
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        m_cache.clear();
    }
    emit signalSwitchUser();
}

} // namespace clientframework
