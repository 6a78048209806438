#pragma once

// The Files page: the folders of recorded video, snapshots and device
// temperature data; a new folder is stored after its free space was tested,
// and a folder that fails the test must be a local folder.

#include "src/Calvia/FW/sysoptions/BaseSysOpt.h"

namespace clientframework {

class CSysOptFileSettings final : public CBaseSysOpt {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSysOptFileSettings)

public:
    CSysOptFileSettings(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner);
    ~CSysOptFileSettings() override = default;

    bool Load() override;
    bool IsModified() override;
    bool Save(SaveResult& result) override;
    bool Validate() override { return true; }
    bool RestoreDefault() override;

    // A folder that may be kept without enough space: an absolute path on
    // this machine's own disks (no network mount).
    static bool isLocalFolder(const QString& folder);

public slots:
    void OnUpdatePath();
};

} // namespace clientframework
