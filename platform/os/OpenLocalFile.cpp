#include "platform/os/OpenLocalFile.h"

#include <mutex>

#include <QtGui/QDesktopServices>

namespace os {

namespace {

// Guards opener().
std::mutex g_openerMutex;

OpenUrlFunction& opener()
{
    static OpenUrlFunction replacement;
    return replacement;
}

} // namespace

bool OpenUrl(const QUrl& url)
{
    OpenUrlFunction replacement;
    {
        std::lock_guard<std::mutex> lock(g_openerMutex);
        replacement = opener();
    }
    if (replacement)
        return replacement(url);
    return QDesktopServices::openUrl(url);
}

bool OpenLocalFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    return OpenUrl(QUrl::fromLocalFile(path));
}

void SetOpenUrlForTesting(OpenUrlFunction replacement)
{
    std::lock_guard<std::mutex> lock(g_openerMutex);
    opener() = std::move(replacement);
}

} // namespace os
