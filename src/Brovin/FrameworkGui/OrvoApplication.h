#pragma once

#include "platform/QtSingleApplication/QtSingleApplication.h"

#include <QSocketNotifier>
#include <QTranslator>
#include <QVector>

#include <atomic>
#include <string>
#include <vector>

namespace serverframework {

class CFrameworkMgr;

// Set by the framework's reboot callback; read by main after the event loop.
extern std::atomic<bool> rebootRequested;

// The service program's application object: start-up in order (logging,
// skin, translations, single instance, ports, framework stages, callbacks,
// watchdog, tray) and every way the program ends.
class COrvoApplication final : public SharedTools::QtSingleApplication {
    Q_OBJECT

public:
    static constexpr int kQuitDelayMs = 5000;

    COrvoApplication(const QString& id, int& argc, char** argv);
    ~COrvoApplication() override;

    bool initApp();
    void shutdownAfterReboot();
    void shutdownAfterFailedStart();

    void loadTranslations();
    bool isSameNameProcessRunning() const;
    static bool isLargeDisplay();
    // Whether the GUI platform that the application object will open can be
    // opened: the X platform (Qt's default here) needs an X server that
    // answers, which Qt would otherwise find out by aborting. `why` names
    // the display when it is not usable.
    static bool displayUsable(int argc, char** argv, std::string& why);
    // Whether the GUI platform that the application object will open is
    // the X platform (by -platform or QT_QPA_PLATFORM, Qt's default here).
    static bool usesXDisplay(int argc, char** argv);
    // The start is refused: `text` goes to standard error and, in a dialog,
    // to the user.
    static void refuseStart(const QString& text);
    static void loadServiceSkin();

    bool notify(QObject* receiver, QEvent* event) override;

    // The framework's four callbacks; they may run on any thread.
    static void onFrameworkReboot(void* context);
    static void onFrameworkClose(void* context);
    static void onRegisterRcc(const std::string& name, void* context);
    void onFrameworkLanguage(int language);

    // Tests shorten the wait between the close request and the quit.
    void setQuitDelay(int ms) { m_quitDelayMs = ms; }
    CFrameworkMgr* frameworkMgr() const { return m_frameworkMgr; }
    bool frameworkActive() const { return m_frameworkActive; }
    // True once a stop was asked for (quit, SIGTERM): a start that then ends
    // early ended on that request, not by failing.
    bool stopRequested() const { return m_quitPending; }
    const QVector<QTranslator*>& translators() const { return m_translators; }

    static QString languageFolderName(int language);

    // The log lines that open and close every orderly stop.
    static constexpr const char* kStopLine = "The service program stops.";
    static constexpr const char* kStoppedLine = "The service program has stopped.";

signals:
    void singnalLanguageChange(int iLanguageType);

private slots:
    void onReStartServer();
    void onQuitApp();
    void onQuitAppDelay();
    void onLanguageChange(int iLanguageType);

private:
    // The warning dialog with the translation of `key`, then `detail` (a
    // failure the framework named) on a line of its own when given.
    void showWarning(const char* key, const std::string& detail = std::string());
    void releaseFrameworkMgr();
    void stopFramework();
    // SIGTERM and SIGINT reach the event loop through a pipe and take the
    // quit's path.
    void watchStopSignals();
    void onStopSignal();
    static void writeStopSignal(int signal);
    // Registered with atexit once the framework started: a program ended by
    // exit() outside the event loop (the GUI platform does so when its X
    // display goes away) still stops the watchdog and the framework, while
    // the logging and the singletons they use live, and before the
    // framework library's statics are destroyed.
    static void stopAtExit();

    bool m_frameworkActive = true;
    CFrameworkMgr* m_frameworkMgr = nullptr;
    QVector<QTranslator*> m_translators;
    int m_quitDelayMs = kQuitDelayMs;
    bool m_quitPending = false;
    QSocketNotifier* m_stopSignals = nullptr;
};

} // namespace serverframework
