/*
 * Fills a menu with three actions, each of which opens one tool window. The windows are held in
 * function-local statics, so all menus of this class share them and a second click shows the
 * existing one. The picture and video browsers are created on first use and again after they were
 * destroyed; the log viewer goes through a host object that is given a factory for its content.
 */
#include "src/Calvia/FW/shell/FileMenu.h"

#include <QtCore/QPointer>
#include <QtGui/QIcon>

#include "platform/Glimmet/Windows.h"
#include "src/Calvia/FW/logs/LoadLogFile.h"
#include "src/Calvia/FW/mainview/SnapShotExplorer.h"
#include "src/Calvia/FW/mainview/VedioExplorer.h"
#include "src/Calvia/FW/shell/ToolWindowHost.h"
#include "src/Calvia/FW/shell/TitlePictures.h"

namespace clientframework {

namespace {

// Returns a reference so that the slot can store a new window in it. The weak pointer turns null
// when the window is destroyed, and the next opening then makes another.
QPointer<CSnapShotExplorer>& snapshotExplorer()
{
    static QPointer<CSnapShotExplorer> window;
    return window;
}

QPointer<CVedioExplorer>& videoExplorer()
{
    static QPointer<CVedioExplorer> window;
    return window;
}

CToolWindowHost& logViewer()
{
    static CToolWindowHost host(0);
    return host;
}

// "Log.png" becomes ":/Orvo7731/Menu/Images/System/Menu/Log.png".
QIcon menuIcon(const char* file)
{
    return QIcon(QStringLiteral(":/Orvo7731/Menu/Images/System/Menu/") + QLatin1String(file));
}

} // namespace

CFileMenu::CFileMenu(const QString& title, QWidget* parent) : Glimmet::CMenu(title, parent)
{
    initTitlePictures();
    addAction(menuIcon("SnapShot.png"), tr("OpenCapturedPicture"), this, SLOT(OnOpenSnapshotFile()));
    addAction(menuIcon("Video.png"), tr("OpenVideoFile"), this, SLOT(OnOpenVideoFile()));
    addAction(menuIcon("Log.png"), tr("OpenLogFile"), this, SLOT(OnOpenLogFile()));
}

CSnapShotExplorer* CFileMenu::snapshotExplorerForTesting()
{
    return snapshotExplorer();
}

CVedioExplorer* CFileMenu::videoExplorerForTesting()
{
    return videoExplorer();
}

CToolWindowHost& CFileMenu::logViewerHostForTesting()
{
    return logViewer();
}

void CFileMenu::OnOpenSnapshotFile()
{
    // The parent is settled only here, at creation; later openings, even from another menu, keep
    // the first one.
    if (!snapshotExplorer())
        snapshotExplorer() = new CSnapShotExplorer(Glimmet::GetParentWindow(this));
    snapshotExplorer()->show();
}

void CFileMenu::OnOpenVideoFile()
{
    if (!videoExplorer())
        videoExplorer() = new CVedioExplorer(Glimmet::GetParentWindow(this));
    videoExplorer()->show();
}

void CFileMenu::OnOpenLogFile()
{
    // The content is handed over before the host is shown, as a factory, because the parent widget
    // comes from the host.
    logViewer().content(this, [](QWidget* parent) { return new clientframework::CLoadLogFile(parent); });
    logViewer().show(this, tr("OpenLogFile"));
}

} // namespace clientframework
