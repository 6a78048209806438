/*
 * Steps for the start of the client's process: they set up crash dumps, decide on high-DPI scaling
 * and end client processes by name. IsDisplayResolutionEnough yields the flag that
 * ApplyHighDpiScalingChoice takes and turns into both a Qt attribute and a stored client setting.
 * Set-up failures are logged and do not reach the caller.
 */
#include "src/Calvia/FW/shell/ProgramEntry.h"

#include <QCoreApplication>

#include <easylogging++.h>

#include <string>

#include "platform/Base/KillProcesses.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Merrik/Merrik.h"
#include "platform/os/OsUtil.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"

namespace clientframework {

namespace {

constexpr int kMinimumWidth = 1280;
constexpr int kMinimumHeight = 768;
// The dump types a Windows reporter would write; recorded, unused on Linux.
constexpr unsigned int kDumpOptions = 0x9B67;
constexpr int kDumpMaxCount = 1;

// The client's process names, without ".exe" as on Linux.
const char* const kClientProcessNames[] = {"Varnok Atelon", "Calvia", "Derurove"};

} // namespace

void InitCrashReport()
{
    // Nothing else is configured when the initialisation fails.
    if (!Merrik_Init()) {
        LOG(ERROR) << "Failed to Merrik_Init.";
        return;
    }
    const std::string folder = harrowin::CUserDataPath::Instance().dumpPath();
    // The options are set only once the path was accepted; the dump count below is tried in either
    // case.
    if (!Merrik_SetDumpPath(folder.c_str()) || !Merrik_SetDumpOptions(kDumpOptions))
        LOG(ERROR) << "Failed to Merrik_SetDumpPath [" << folder << "].";
    if (!Merrik_SetDumpMaxCount(kDumpMaxCount))
        LOG(ERROR) << "Failed to Merrik_SetDumpMaxCount [" << kDumpMaxCount << "].";
}

bool IsDisplayResolutionEnough(int width, int height)
{
    // Both limits are inclusive and both must hold: 1280 by 768 passes, 1920 by 767 does not.
    return width >= kMinimumWidth && height >= kMinimumHeight;
}

bool IsDisplayResolutionEnough()
{
    int width = 0;
    int height = 0;
    // A display whose size cannot be read counts as too small.
    if (!os::GetDisplaySize(width, height))
        return false;
    return IsDisplayResolutionEnough(width, height);
}

bool ApplyHighDpiScalingChoice(bool displayEnough)
{
    if (displayEnough)
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    else
        QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);
    CClientConfigManager::getInstance()->setHighDpiScaling(displayEnough);
    return displayEnough;
}

void KillClientProcesses()
{
    for (const char* name : kClientProcessNames)
        Base::ProcessUtil::KillProcesses(name, -1, nullptr);
}

} // namespace clientframework
