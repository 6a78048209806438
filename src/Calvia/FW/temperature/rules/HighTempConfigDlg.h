#pragma once

// The dialog in which the operator edits the parameters of one
// high-temperature (two-colour pyrometer) device: emissivity, two-colour
// slope, temperature unit, response time, signal attenuation, the limit
// alarms and the mode and span of its two analog outputs. The parameters are
// read through the service before the dialog runs, checked against fixed
// ranges and the device's own temperature range, and written back in one
// request on confirm.

#include <memory>
#include <mutex>
#include <string>

#include <QtCore/QString>

#include "platform/Base/Error.h"
#include "platform/Glimmet/BaseDialog.h"
#include "src/Calvia/FW/temperature/rules/HighTempConfigBaseCotrl.h"

class QLineEdit;

namespace Ui {
class HighTempConfigDlg;
}

namespace Glimmet {
class CUnitLineEdit;
}

namespace orvo7731 {
class ICamera;
}

namespace clientframework {

class CPublicLiveViewPlugin;

class CHighTempConfigDlg final : public Glimmet::CBaseDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CHighTempConfigDlg)

public:
    // The camera's device is found here, on the GUI thread, where the group
    // model lives; the read itself waits for loadTempParams.
    CHighTempConfigDlg(const std::string& cameraGuid, QWidget* parent);
    ~CHighTempConfigDlg() override;

    // Reads the device's parameters through the service and shows them. Safe
    // as a background task: only the read runs on the calling thread; the
    // record and a failure's message reach the widgets on the GUI thread,
    // before the dialog runs.
    void loadTempParams();

    // Shows what a background load brought, if it has not been shown yet,
    // then runs the dialog.
    int exec() override;

    const std::string& deviceId() const { return m_strDeviceId; }
    const HighTempConfigParam& paramsForTesting() const { return m_params; }
    // Replaces the controller (tests); the dialog owns it.
    void setControllerForTesting(CHighTempConfigBaseCotrl* controller);

    // The unit text of the temperatures: "℉" for 1, "K" for 2, else "℃".
    static QString unitSymbol(int unit);

public slots:
    void OnDlgClose();
    void onTempUnitIndexChanged(int iIndex);
    void onAnalogOutputIO1IndexChanged(int iIndex);
    void onAnalogOutputIO2IndexChanged(int iIndex);
    void onSaveLowerLimitAlarmConfig();
    void onSaveUpperLimitAlarmConfig();
    void onSaveAnalogSpanStartIO1Config();
    void onSaveAnalogSpanEndIO1Config();
    void onSaveAnalogSpanStartIO2Config();
    void onSaveAnalogSpanEndIO2Config();
    void onSaveEmissivityConfig();
    void onSaveTwoColorSlopeConfig();
    void onSaveTwoCsignalConfig();
    void onSaveReponseTimeConfig();
    void onClickBtnCancel();
    void onClickBtnConfirm();

protected:
    void changeEvent(QEvent* event) override;

private:
    // What a load brought, handed from the reading thread to the GUI thread.
    struct LoadResult {
        bool pending = false;
        bool ok = false;
        HighTempConfigParam params;
        Base::Error::ErrorCode error;
    };

    void initUi();
    void initConnections();
    void retranslate();
    void applyLoadResult();
    void showTempParams();
    void showTempValue(int index, float celsius);
    void updateUnitTexts();
    void updateTempRanges();
    bool checkInputs();
    bool checkDouble(QLineEdit* edit, float bottom, float top);
    bool checkInt(QLineEdit* edit, int bottom, int top);
    bool checkTemperature(QLineEdit* edit);
    void saveTemperature(int index, float& field) const;
    void showError(const Base::Error::ErrorCode& error, const QString& title) const;
    orvo7731::ICamera* camera() const;

    std::unique_ptr<Ui::HighTempConfigDlg> m_ui;
    QWidget* m_pParent;
    CHighTempConfigBaseCotrl* m_pController;
    CPublicLiveViewPlugin* m_pLiveViewPlugin;
    std::string m_strCameraGuid;
    std::string m_strDeviceId;
    HighTempConfigParam m_params;

    // The device behind the camera, found at construction.
    bool m_bCameraFound = false;
    std::string m_strCameraDeviceId;
    QString m_cameraName;

    std::mutex m_loadMutex; // guards m_load
    LoadResult m_load;
    // The six temperature inputs (upper and lower limit, span start and end
    // of both outputs) and what each showed of the record: a text the
    // operator left alone stands for the record's exact value, which the
    // one-decimal text may round.
    struct ShownTemp {
        bool valid = false;
        QString text;
        float celsius = 0.0F;
    };
    Glimmet::CUnitLineEdit* m_temperatureEdits[6] = {};
    ShownTemp m_shownTemps[6];
};

} // namespace clientframework
