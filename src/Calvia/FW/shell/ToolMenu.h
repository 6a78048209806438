#pragma once

// The "Tool" menu of the main menu: the voice broadcast, device arming and
// alarm output windows, and the external player.

#include "platform/Glimmet/Menu.h"

namespace clientframework {

class CToolWindowHost;

class CToolMenu final : public Glimmet::CMenu {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CToolMenu)

public:
    CToolMenu(const QString& title, QWidget* parent);
    ~CToolMenu() override = default;

    // The player: <program folder>/Player/Player.
    static QString playerProgram();

    static CToolWindowHost& broadcastHostForTesting();
    static CToolWindowHost& armingHostForTesting();
    static CToolWindowHost& alarmOutputHostForTesting();

public slots:
    void OnBroadcast();
    void OnArming();
    void OnAlarmOutputControl();
    void OnOpenPlayer();
};

} // namespace clientframework
