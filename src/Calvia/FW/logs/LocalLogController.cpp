#include "src/Calvia/FW/logs/LocalLogController.h"

namespace clientframework {

CLocalLogController::CLocalLogController(QObject* parent) : QObject(parent)
{
    CNotifyCenterManager::Instance()->RegisterObserver(this);
}

CLocalLogController::~CLocalLogController()
{
    CNotifyCenterManager::Instance()->SyncUnregisterObserver(this);
}

void CLocalLogController::onNotify(const INotifyCenterManagerObserver::Param& param)
{
    // Runs on the Notify loop: the signal reaches GUI receivers queued.
    emit signalNotify(QString::fromStdString(param.type));
}

} // namespace clientframework
