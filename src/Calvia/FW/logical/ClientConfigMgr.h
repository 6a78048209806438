#pragma once

class CLocalConfigHolder;

// The accessor of the process-wide configuration holder.
class CClientConfigMgr final {
public:
    // The holder, created on first use under a lock; it lives until the
    // program ends.
    static CLocalConfigHolder* Instance();

    CClientConfigMgr() = delete;
};
