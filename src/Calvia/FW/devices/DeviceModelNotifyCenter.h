#pragma once

#include <QObject>

#include "platform/Glimmet/UiSingleton.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"

namespace clientframework {

// Feeds every push of the client's notification centre into the client-logic
// library's centre, which the device models and the other library observers
// watch. Runs on the Notify loop and touches no Qt object there.
class CDeviceModelNotifyCenter final : public QObject,
                                       public Glimmet::CUiSingleton<CDeviceModelNotifyCenter>,
                                       public INotifyCenterManagerObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceModelNotifyCenter)

public:
    CDeviceModelNotifyCenter() = default;
    // Returns only when no notification to this object runs any more.
    ~CDeviceModelNotifyCenter() override;

    // The one instance; deleted at process exit.
    static CDeviceModelNotifyCenter* Instance();

    bool registerToNotifyCenter();

    void onNotify(const INotifyCenterManagerObserver::Param& param) override;
};

} // namespace clientframework
