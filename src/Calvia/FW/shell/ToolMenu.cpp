#include "src/Calvia/FW/shell/ToolMenu.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "platform/Base/LaunchApp.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/TargetPath.h"
#include "src/Calvia/FW/alarms/AlarmIOControlDialog.h"
#include "src/Calvia/FW/alarms/DeviceGuard.h"
#include "src/Calvia/FW/devices/BroadcastDlg.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/shell/ToolWindowHost.h"

namespace clientframework {

namespace {

// Height allowances of the host dialogs over their contents.
constexpr int kBroadcastExtraHeight = 20;
constexpr int kArmingExtraHeight = 40;
constexpr int kAlarmOutputExtraHeight = 0;

CToolWindowHost& broadcastHost()
{
    static CToolWindowHost host(kBroadcastExtraHeight);
    return host;
}

CToolWindowHost& armingHost()
{
    static CToolWindowHost host(kArmingExtraHeight);
    return host;
}

CToolWindowHost& alarmOutputHost()
{
    static CToolWindowHost host(kAlarmOutputExtraHeight);
    return host;
}

} // namespace

CToolMenu::CToolMenu(const QString& title, QWidget* parent) : Glimmet::CMenu(title, parent)
{
    setTitle(tr("Tool"));
    addAction(tr("Broadcast"), this, SLOT(OnBroadcast()));
    addAction(tr("DeviceArmingControl"), this, SLOT(OnArming()));
    addAction(tr("AlarmOutputControl"), this, SLOT(OnAlarmOutputControl()));
    addAction(tr("Player"), this, SLOT(OnOpenPlayer()));
}

CToolWindowHost& CToolMenu::broadcastHostForTesting()
{
    return broadcastHost();
}

CToolWindowHost& CToolMenu::armingHostForTesting()
{
    return armingHost();
}

CToolWindowHost& CToolMenu::alarmOutputHostForTesting()
{
    return alarmOutputHost();
}

void CToolMenu::OnBroadcast()
{
    broadcastHost().content(this, [](QWidget* parent) { return new CBroadcastDlg(parent); });
    broadcastHost().show(this, tr("Broadcast"));
}

void CToolMenu::OnArming()
{
    auto* guard = static_cast<CDeviceGuard*>(
        armingHost().content(this, [](QWidget* parent) { return new CDeviceGuard(parent); }));
    // The table shows the guard states of this moment at every opening.
    guard->loadDeviceGuards();
    armingHost().show(this, tr("DeviceArmingControl"));
}

void CToolMenu::OnAlarmOutputControl()
{
    alarmOutputHost().content(this, [](QWidget* parent) { return new CAlarmIOControlDialog(parent); });
    alarmOutputHost().show(this, tr("AlarmOutputControl"));
}

QString CToolMenu::playerProgram()
{
    return QDir::cleanPath(Glimmet::GetTargetPathFile(QStringLiteral("Player/Player")));
}

void CToolMenu::OnOpenPlayer()
{
    // The program and its one argument are handed over apart, so a program
    // folder with blanks starts the player and nothing else.
    const QString program = playerProgram();
    const QString language = QString::number(CClientConfigManager::getInstance()->getTranslator());
    if (Base::ProcessUtil::LaunchApp(program, {language}))
        return;
    // The player is a program of its own, installed or not: the operator is
    // told which file is missing or would not start, rather than nothing.
    const QString text = QFileInfo::exists(program) ? tr("ThePlayerCannotBeStarted%1").arg(program)
                                                    : tr("CannotFindThePlayer%1").arg(program);
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(text, this, false, false, false, false);
}

} // namespace clientframework
