#pragma once

// The Image page: snapshot picture type, display scale, play performance and
// hardware decoding, all local; every save takes effect after reconnection.

#include "src/Calvia/FW/sysoptions/BaseSysOpt.h"

namespace clientframework {

class CSysOptPreviewAndImage final : public CBaseSysOpt {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSysOptPreviewAndImage)

public:
    CSysOptPreviewAndImage(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner);
    ~CSysOptPreviewAndImage() override = default;

    bool Load() override;
    bool IsModified() override;
    bool Save(SaveResult& result) override;
    bool Validate() override { return true; }
    bool RestoreDefault() override;
};

} // namespace clientframework
