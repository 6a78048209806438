#pragma once

#include <QObject>

#include "src/Calvia/FW/logical/NotifyCenterManager.h"

namespace clientframework {

// The local log controller: observes the client's notification centre and
// relays each push as a queued signal to the GUI thread, where the log pages
// act on it.
class CLocalLogController final : public QObject, public INotifyCenterManagerObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLocalLogController)

public:
    explicit CLocalLogController(QObject* parent = nullptr);
    // Returns only when no notification to this object runs any more.
    ~CLocalLogController() override;

    void onNotify(const INotifyCenterManagerObserver::Param& param) override;

signals:
    void signalNotify(QString type);
};

} // namespace clientframework
