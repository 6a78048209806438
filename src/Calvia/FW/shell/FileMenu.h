#pragma once

// The "Files" menu of the main menu: the browsers of the pictures and
// recordings saved on this machine and the viewer of exported log files.

#include "platform/Glimmet/Menu.h"

class CSnapShotExplorer;
class CVedioExplorer;

namespace clientframework {

class CLoadLogFile;
class CToolWindowHost;

class CFileMenu final : public Glimmet::CMenu {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFileMenu)

public:
    CFileMenu(const QString& title, QWidget* parent);
    ~CFileMenu() override = default;

    // The process-wide windows, null before their first opening.
    static CSnapShotExplorer* snapshotExplorerForTesting();
    static CVedioExplorer* videoExplorerForTesting();
    static CToolWindowHost& logViewerHostForTesting();

public slots:
    void OnOpenSnapshotFile();
    void OnOpenVideoFile();
    void OnOpenLogFile();
};

} // namespace clientframework
