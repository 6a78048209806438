#include "platform/os/StartDetached.h"

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace os {

bool StartDetached(const std::string& program, const std::string& workingFolder)
{
    // The program path goes to the system as one argument vector entry, never
    // through a shell, so no character of it is interpreted.
    return QProcess::startDetached(QString::fromStdString(program), QStringList(),
        QString::fromStdString(workingFolder));
}

} // namespace os
