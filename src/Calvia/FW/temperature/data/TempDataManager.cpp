#include "src/Calvia/FW/temperature/data/TempDataManager.h"

namespace clientframework {

const char* const CTempDataManager::kRealTempMessage = "RealTempMessage";
const char* const CTempDataManager::kHistoricalTempMessage = "HistoricalTempMessage";

CTempDataManager::CTempDataManager(QObject* parent, CNotifyCenterManager* centre)
    : QObject(parent), m_pCentre(centre ? centre : CNotifyCenterManager::Instance())
{
    qRegisterMetaType<INotifyCenterManagerObserver::Param>("clientframework::INotifyCenterManagerObserver::Param");
    // Emitted on the Notify loop, handled on this object's (the GUI) thread.
    connect(this, &CTempDataManager::signalNotify, this, &CTempDataManager::onSignalNotify, Qt::AutoConnection);
    if (m_pCentre)
        m_pCentre->RegisterObserver(this);
}

CTempDataManager::~CTempDataManager()
{
    // Synchronous: no notification runs on this object once it is gone.
    if (m_pCentre)
        m_pCentre->SyncUnregisterObserver(this);
}

void CTempDataManager::onNotify(const Param& param)
{
    if (param.type == kRealTempMessage || param.type == kHistoricalTempMessage)
        emit signalNotify(param);
}

void CTempDataManager::onSignalNotify(const INotifyCenterManagerObserver::Param& param)
{
    if (param.type == kRealTempMessage) {
        ++m_iRealTime;
        emit signalRealTimeTemp(param);
    } else if (param.type == kHistoricalTempMessage) {
        ++m_iHistorical;
        emit signalHistoricalTemp(param);
    }
}

} // namespace clientframework
