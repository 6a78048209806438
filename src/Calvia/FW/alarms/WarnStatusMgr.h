#pragma once

// Whether a new-alarm warning is in force: every alarm row the real-time
// model inserts starts, or restarts, a 10-second warning; sigWarn tells the
// start (true, on every new alarm) and the end (false) of it.

#include <QtCore/QObject>

#include "platform/Base/Singleton.h"

class QTimer;

namespace clientframework {

class WarnStatusMgr final : public QObject, public Base::CSingleton<WarnStatusMgr> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WarnStatusMgr)

public:
    static constexpr int kWarnIntervalMs = 10000;

    // The one manager, created on first use under a lock, without parent,
    // kept until the process ends; it lives on the application's thread.
    static WarnStatusMgr& Instance();

    // Starts or restarts the warning and emits sigWarn(true).
    void startWarn();
    // True while the warning timer runs.
    bool isWarning() const;

    // Tests shorten the warning; applies to the next start.
    void setWarnIntervalForTesting(int ms);
    // Back to idle without a signal, for the next test.
    void resetForTesting();

signals:
    void sigWarn(bool bStart);

public slots:
    void onTimeout();

private:
    friend class Base::CSingleton<WarnStatusMgr>;
    WarnStatusMgr() = default;
    ~WarnStatusMgr() override = default;

    QTimer* m_pWarnTimer = nullptr; // child of the manager, created by the first startWarn
    int m_intervalMs = kWarnIntervalMs;
};

} // namespace clientframework
