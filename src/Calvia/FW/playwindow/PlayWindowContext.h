#pragma once

#include "platform/Base/Noncopyable.h"

namespace orvo7731 {
class ILocalDataManager;
class ISystemConfig;
} // namespace orvo7731

// What the play windows need from the application: an opaque host (null in
// this program) and the client's local-data manager (not owned).
class CPlayWindowContext final : public Base::CNoncopyable, public Base::CNonThreadSafe {
public:
    static CPlayWindowContext* Instance();

    void SetHost(void* host) { m_pHost = host; }
    void* GetHost() const { return m_pHost; }
    void SetLocalDataManager(orvo7731::ILocalDataManager* manager) { m_pLocalDataManager = manager; }
    orvo7731::ILocalDataManager* GetLocalDataManager() const { return m_pLocalDataManager; }
    // Null while no manager is set: callers treat that as not ready.
    orvo7731::ISystemConfig* GetSystemConfig() const;

private:
    CPlayWindowContext() = default;

    void* m_pHost = nullptr;
    orvo7731::ILocalDataManager* m_pLocalDataManager = nullptr;
};
