#pragma once

// The General page: log retention, temperature saving with its interval,
// the pyrometer saving interval, the temperature unit, how the main window
// maximises and the network performance; two hint lines estimate the disk
// space one rule and one pyrometer take at the chosen intervals.

#include "src/Calvia/FW/sysoptions/BaseSysOpt.h"

namespace Glimmet {
class CIntValidator;
} // namespace Glimmet

namespace clientframework {

class CSysOptSysInfo final : public CBaseSysOpt {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSysOptSysInfo)

public:
    CSysOptSysInfo(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner);
    ~CSysOptSysInfo() override = default;

    bool Load() override;
    bool IsModified() override;
    bool Save(SaveResult& result) override;
    bool Validate() override;
    bool RestoreDefault() override;

    void updateTempSpaceTip(int seconds);
    void updatePyrometerSpaceTip(int milliseconds);
    // The estimates in MB, as the hint lines show them.
    static float tempSpaceEstimate(int seconds);
    static float pyrometerSpaceEstimate(int milliseconds);

private slots:
    void onTempSaveIntevalEditingFinished();
    void onPyrometerTempSaveIntevalEditingFinished();
    void onUpdatePyrometerTempSaveIntevalEditingState();

private:
    int tempInterval() const;
    int pyrometerInterval() const;
    QString spaceText(const char* leadKey, float estimate) const;
    void fillCombos();
    void showRangeTip(QWidget* field, int top);
};

} // namespace clientframework
