#pragma once

// The Alarm page: the sound file the client plays for alarms.

#include "src/Calvia/FW/sysoptions/BaseSysOpt.h"

namespace clientframework {

class CSysOptAlarmSettings final : public CBaseSysOpt {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSysOptAlarmSettings)

public:
    CSysOptAlarmSettings(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner);
    ~CSysOptAlarmSettings() override = default;

    bool Load() override;
    bool IsModified() override;
    bool Save(SaveResult& result) override;
    bool Validate() override { return true; }
    bool RestoreDefault() override;
};

} // namespace clientframework
