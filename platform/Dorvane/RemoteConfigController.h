#pragma once

#include <QtCore/QObject>

#include "platform/Glimmet/ObjectSingleton.h"

namespace Dorvane {

// Holder of the remote configuration windows of devices. The client creates
// it at start; no window of this system uses it yet, so it holds nothing.
class CRemoteConfigController final : public QObject, public Glimmet::CObjectSingleton<CRemoteConfigController> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CRemoteConfigController)

public:
    explicit CRemoteConfigController(QObject* parent = nullptr) : QObject(parent) {}
    ~CRemoteConfigController() override = default;
};

} // namespace Dorvane
