#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QThread>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/QtSingleApplication/QtSingleApplication.h"
#include "platform/os/NativeKeyMessage.h"
#include "platform/os/OsUtil.h"
#include "src/Calvia/FW/shell/ExitSharedMemoryHolder.h"
#include "src/Calvia/FW/shell/OrvoString.h"

namespace Glimmet {
class CSplashScreen;
} // namespace Glimmet

namespace clientframework {

class C7731EventFilter;
class CFullScreenLockWidget;
class CInitGuiObject;
class CInitLogicalObject;
class CLocalLogController;
class CStartUpObject;

using MSG = os::MSG;

// True when another process runs an executable of the same file name (letter
// case significant) under another process id.
bool IsSameExeProcessRunning();
bool IsSameExeProcessRunning(const std::vector<os::ProcessInfo>& table, const std::string& ownName,
                             std::uint32_t ownPid);

// True when some screen's right edge reaches 1280 and some (maybe another)
// screen's bottom edge reaches 768, in desktop coordinates.
bool HasScreenOfMinimumSize();
bool HasScreenOfMinimumSize(const QList<QRect>& screens);

// The splash line of a progress range: `value` lies in [from, to), or is
// `from` when the ends are equal; below 10 it gets a leading zero.
QString SplashPercentText(int from, int to, const QString& text, int random);

// The client's one application object: single instance, owner of what the
// start-up creates, and filter of every event of the program.
class COrvoApplication final : public SharedTools::QtSingleApplication, public COrvoString {
    Q_OBJECT

public:
    COrvoApplication(const QString& id, int& argc, char** argv);
    ~COrvoApplication() override;

    bool IsAnotherInstanceRunning();

    // The start-up sequence: false when the start must stop.
    bool Init();
    // The first half of the shut-down; runs once.
    void UnInit();

    bool notify(QObject* receiver, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool LoadConfigFile();
    void LoadSkin();
    void LoadStyle();
    void InitGuiToolKit();

    // Replaces steps of the start-up in test hosts; an empty function keeps
    // the real step.
    struct StepsForTesting {
        std::function<bool()> anotherInstance;
        std::function<bool()> screenOfMinimumSize;
        std::function<bool()> initDatabase;
        std::function<bool()> showLogin;
    };
    void setStepsForTesting(StepsForTesting steps) { m_stepsForTesting = std::move(steps); }
    CInitLogicalObject* logicalObjectForTesting() const;
    CFullScreenLockWidget* lockBarForTesting() const { return m_pFullScreenLockWidget; }
    void initLockBarForTesting() { InitFullScreenLockWidget(); }
    C7731EventFilter* nativeFilterForTesting() const { return m_pNativeFilter; }

private slots:
    void OnAboutToQuit();
    bool OnCurEvent(MSG* msg, long* result);

private:
    void InitLibraryPath();
    void LoadFont();
    void InitBase();
    bool InitDatabase();
    bool InitLogical();
    bool ShowLogin();
    void InitMonitorAndLocalLog();
    void InitGui();
    void InitFullScreenLockWidget();
    void SetStoragePointers();
    void ShowSplashMessage(const QString& text);
    void SetSplashPercent(int from, int to, const QString& text);
    void CloseSplash();
    void UninitGui();
    void UninitBase();
    void UnititLogical();

    QPointer<Glimmet::CSplashScreen> m_pSplash;
    QPointer<CInitLogicalObject> m_pInitLogicalObject;
    QPointer<CStartUpObject> m_pStartUpObject;
    QPointer<CInitGuiObject> m_pInitGuiObject;
    CFullScreenLockWidget* m_pFullScreenLockWidget = nullptr;
    QList<int> lockedMainViewEventTypes;
    QList<int> lockedViewportEventTypes;
    C7731EventFilter* m_pNativeFilter = nullptr;
    CLocalLogController* m_pLocalLogController = nullptr;
    CExitSharedMemoryHolder m_exitSharedMemory;
    QThread m_logThread;
    bool m_bUnInitDone = false;
    StepsForTesting m_stepsForTesting;
};

} // namespace clientframework
