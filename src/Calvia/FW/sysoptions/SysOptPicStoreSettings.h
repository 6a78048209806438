#pragma once

// The picture-storage page: whether the service saves alarm pictures, and on
// which of its disks. The disks come from the service at each load, one
// tile each; the user picks the disk by clicking its tile.

#include <map>
#include <string>

#include "src/Calvia/FW/sysoptions/BaseSysOpt.h"

namespace clientframework {

class CDiskInfoWidget;

class CSysOptPicStoreSettings final : public CBaseSysOpt {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSysOptPicStoreSettings)

public:
    CSysOptPicStoreSettings(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner);
    ~CSysOptPicStoreSettings() override = default;

    // True also without a configuration (nothing shown); false when the
    // service could not be read: the disks of the last read show, and the
    // next visit reads again.
    bool Load() override;
    bool IsModified() override;
    bool Save(SaveResult& result) override;
    bool Validate() override { return true; }
    // Shows the stored state again; the page has no defaults.
    bool RestoreDefault() override;

    // False when the service could not be read.
    bool refreshDisks();
    void clearDiskWidgets();

    const std::map<std::string, CDiskInfoWidget*>& diskWidgets() const { return m_mapDiskWidgets; }
    const std::string& selectedDisk() const { return m_strSelectedDisk; }

private slots:
    void onDiskClicked(std::string strDiskname);
    void onEnableStateChanged(int state);

private:
    std::map<std::string, CDiskInfoWidget*> m_mapDiskWidgets;
    std::string m_strSelectedDisk;
};

} // namespace clientframework
