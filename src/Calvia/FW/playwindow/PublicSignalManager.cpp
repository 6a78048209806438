/*
 * Relays one kind of system config change, the display scale, as a Qt signal, and sets up and
 * tears down the module around that relay. The hub registers with the config when constructed and
 * unregisters when destroyed, fetching the config through the play window context both times.
 */
#include "src/Calvia/FW/playwindow/PublicSignalManager.h"

#include "platform/orvo7731/ISystemConfig.h"
#include "src/Calvia/FW/playwindow/PlayWindowContext.h"

namespace OrvoPlayWindow {

CPublicSignalManager::CPublicSignalManager(QObject* parent) : QObject(parent)
{
    if (orvo7731::ISystemConfig* config = CPlayWindowContext::Instance()->GetSystemConfig())
        config->RegisterObserver(this);
}

CPublicSignalManager::~CPublicSignalManager()
{
    // Synchronous: a notification that is running leaves before the object goes.
    if (orvo7731::ISystemConfig* config = CPlayWindowContext::Instance()->GetSystemConfig())
        config->SyncUnregisterObserver(this);
}

void CPublicSignalManager::onSystemConfigChanged(const orvo7731::ISystemConfigObserver::Param& param)
{
    if (!CPublicSignalManager::Instance())
        return;
    if (param.kind == orvo7731::ISystemConfigObserver::CHANGE_DISPLAY_SCALE)
        emit SignalScaleTypeChanged();
}

} // namespace OrvoPlayWindow

OrvoPlayWindow::CPublicSignalManager* initPlayWindowModule(void* host, orvo7731::ILocalDataManager* manager)
{
    CPlayWindowContext::Instance()->SetHost(host);
    CPlayWindowContext::Instance()->SetLocalDataManager(manager);
    return OrvoPlayWindow::CPublicSignalManager::CreateInstance();
}

void uninitPlayWindowModule()
{
    // The hub goes first, because its destructor still asks the context, emptied below, for the
    // system config.
    if (OrvoPlayWindow::CPublicSignalManager::Instance())
        OrvoPlayWindow::CPublicSignalManager::DeleteInstance();
    CPlayWindowContext::Instance()->SetLocalDataManager(nullptr);
    CPlayWindowContext::Instance()->SetHost(nullptr);
}
