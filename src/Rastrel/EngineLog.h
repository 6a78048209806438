#pragma once

// The picture engine's log lines in the process log (Qt's message handler,
// which the programs point at their log files) at the level the engine gave
// them, instead of on standard output.

#include <QtCore/QDebug>
#include <QtCore/QString>

#include "src/Rastrel/offline_lib/offline_log.h"

namespace rastrel {

inline void routeEngineLogLine(int level, const char* line)
{
    QString text = QString::fromUtf8(line);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    if (text.isEmpty())
        return;
    if (level <= OFFLINE_LOG_RT_ERROR)
        qCritical().noquote() << text;
    else if (level <= OFFLINE_LOG_NORMAL_WARN)
        qWarning().noquote() << text;
    else
        qDebug().noquote() << text;
}

// Points the engine at the process log; true, for use in an initialiser.
inline bool routeEngineLog()
{
    Offline_Log_Set_Sink(&routeEngineLogLine);
    return true;
}

} // namespace rastrel
