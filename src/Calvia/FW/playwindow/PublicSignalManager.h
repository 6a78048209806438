#pragma once

#include <QObject>

#include "platform/Glimmet/ObjectSingleton.h"
#include "platform/orvo7731/ISystemConfigObserver.h"

namespace orvo7731 {
class ILocalDataManager;
} // namespace orvo7731

namespace OrvoPlayWindow {

// Turns a change of the display scale in the system options into a Qt signal
// for play windows.
class CPublicSignalManager final : public QObject,
                                   public orvo7731::ISystemConfigObserver,
                                   public Glimmet::CObjectSingleton<CPublicSignalManager> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPublicSignalManager)

public:
    explicit CPublicSignalManager(QObject* parent = nullptr);
    ~CPublicSignalManager() override;

    // Runs on the Notify loop; receivers get the signal queued.
    void onSystemConfigChanged(const orvo7731::ISystemConfigObserver::Param& param) override;

signals:
    void SignalScaleTypeChanged();
};

} // namespace OrvoPlayWindow

// Hands the host and the local-data manager to the play-window layer and
// creates its signal hub, which it returns.
OrvoPlayWindow::CPublicSignalManager* initPlayWindowModule(void* host, orvo7731::ILocalDataManager* manager);
// Deletes the signal hub and empties the context; harmless when repeated.
void uninitPlayWindowModule();
