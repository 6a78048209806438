#pragma once

// The client's gateway to pushed temperatures (least form): it observes the
// notification centre and relays the real-time and historical temperature
// pushes to the GUI thread by a queued signal, where their listeners will
// take them.

#include <QtCore/QObject>

#include "platform/Glimmet/ObjectSingleton.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"

Q_DECLARE_METATYPE(clientframework::INotifyCenterManagerObserver::Param)

namespace clientframework {

class CTempDataManager final : public QObject,
                               public INotifyCenterManagerObserver,
                               public Glimmet::CObjectSingleton<CTempDataManager> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTempDataManager)

public:
    static const char* const kRealTempMessage;
    static const char* const kHistoricalTempMessage;

    // Registers with the process-wide notification centre unless a test
    // gives another.
    explicit CTempDataManager(QObject* parent, CNotifyCenterManager* centre = nullptr);
    ~CTempDataManager() override;

    // On the Notify loop: the two temperature pushes go on by signal.
    void onNotify(const Param& param) override;

    int realTimeCountForTesting() const { return m_iRealTime; }
    int historicalCountForTesting() const { return m_iHistorical; }

signals:
    void signalNotify(const clientframework::INotifyCenterManagerObserver::Param& param);
    // On the GUI thread, one per relayed push.
    void signalRealTimeTemp(const clientframework::INotifyCenterManagerObserver::Param& param);
    void signalHistoricalTemp(const clientframework::INotifyCenterManagerObserver::Param& param);

private slots:
    void onSignalNotify(const clientframework::INotifyCenterManagerObserver::Param& param);

private:
    CNotifyCenterManager* m_pCentre = nullptr;
    int m_iRealTime = 0;
    int m_iHistorical = 0;
};

} // namespace clientframework
