#include "src/Calvia/FW/shell/InitLogicalObject.h"

#include "platform/Base/Singleton.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dorvane/RemoteConfigController.h"
#include "platform/Glimmet/ObjectSingleton.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/logs/LocalLogDelegate.h"

namespace clientframework {

CInitLogicalObject::CInitLogicalObject(QObject* parent) : QObject(parent) {}

CInitLogicalObject::~CInitLogicalObject()
{
    if (m_bInit && uninitCommunicationLibraries())
        m_bInit = false;
    Glimmet::CObjectSingleton<Dorvane::CPermissionManager>::DeleteInstance();
}

bool CInitLogicalObject::Init()
{
    if (m_bInit)
        return true;
    // The controller is a child of this object, so it lives on its thread
    // and goes with it; the permission manager is no QObject and is deleted
    // by this object's destructor.
    Glimmet::CObjectSingleton<Dorvane::CPermissionManager>::CreateInstance();
    // The configuration holder hands the manager its user configuration
    // when it is made; the GUI thread may have made it already, while this
    // start ran on its task, so it is handed over here as well.
    if (Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance())
        permissions->init(CClientConfigMgr::Instance()->getUserConfig());
    Glimmet::CObjectSingleton<Dorvane::CRemoteConfigController>::CreateInstance(this);
    // The sink lives until the process ends: the log manager keeps it, and
    // a library may still write a log during the shut-down.
    static CLocalLogDelegate* const sink = new CLocalLogDelegate;
    Base::CSingleton<Dorvane::CLocalLogManager>::Instance().init(sink);
    m_bInit = initCommunicationLibraries();
    return m_bInit;
}

bool CInitLogicalObject::UnInit()
{
    if (m_bInit) {
        if (!uninitCommunicationLibraries())
            return false;
        m_bInit = false;
    }
    return true;
}

} // namespace clientframework
