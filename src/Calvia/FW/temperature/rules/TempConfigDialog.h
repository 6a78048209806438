#pragma once

// The editor of a thermal camera's measuring rules. One editor serves the
// program: each opening binds it to a camera (loadCameraConfig) and runs it
// modally. It plays the camera in a tile of its own, on which the rules are
// drawn, offers the camera's presets, and edits the rules' and the
// channel's parameters in one of four states the device chooses: normal
// (basic parameters only), expert (rules), ROI on (rules and the channel's
// measuring values) and ROI off (basic parameters with the reflective pair).
// Nothing reaches the device before Confirm; the editor closes only when
// every write of the confirmation succeeded.

#include <map>
#include <memory>
#include <string>

#include <QtCore/QMetaObject>
#include <QtCore/QVector>

#include "platform/Glimmet/BaseDialog.h"
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"
#include "src/Calvia/FW/temperature/rules/HighTempConfigDevCotrl.h"
#include "src/Calvia/FW/temperature/rules/TempRuleInfo.h"

class QDoubleValidator;
class CPTZControlWnd;
class CPlayWindowsPtzMgr;
class CStreamPlayWindow;
class Ui_CTemConfigWidget;

namespace orvo7731 {
class ICamera;
}

namespace clientframework {

class CPublicLiveViewPlugin;

class CTempConfigDialog final : public Glimmet::CBaseDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTempConfigDialog)

public:
    // The editing states, by the device's mode value.
    enum State : int { StateNone = -1, StateNormal = 0, StateExpert = 1, StateRoiOn = 2, StateRoiOff = 3 };

    explicit CTempConfigDialog(QWidget* parent);
    ~CTempConfigDialog() override;

    // Binds the editor to the camera and prepares it: capabilities, limits
    // and the live picture. Rejects the dialog when the capabilities cannot
    // be read.
    void loadCameraConfig(const std::string& cameraGuid);
    const std::string& cameraGuid() const { return m_strCameraGuid; }
    // Calls preset `no` as the PTZ panel's call does: loads its rules and
    // emits SignalCallPreSet.
    bool callPreset(int no);

    // What tests look at.
    State state() const { return m_state; }
    int preset() const { return m_iPreset; }
    int currentRuleId() const { return m_iCurrentRuleId; }
    const TempRuleParamMap& ruleParams() const { return m_mapRuleParams; }
    CStreamPlayWindow* tile() const { return m_pPlayWindow; }
    CPTZControlWnd* ptzPanel() const { return m_pPTZControlWnd; }
    Ui_CTemConfigWidget* form() const { return m_ui.get(); }

signals:
    void SignalCallPreSet(uint uiPresetIndex);

private slots:
    void onTempModeIndexChanged(int iIndex);
    void onClickBtnSelect();
    void onClickBtnPoint();
    void onClickBtnLine();
    void onClickBtnRect();
    void onClickBtnPolygon();
    void onClickBtnDelete();
    void onClickBtnClear();
    void onClickBtnConfig();
    void onClickBtnCancel();
    void onClickBtnConfirm();
    void onPTZDown();
    void onPTZUp();
    void onShowTempConfig(int iID);
    void onDeleteTempConfig(int iID);
    void onSaveCurrentTempConfig();
    void onUpdateLiveViewState(OrvoPlayWindow::CLiveViewEvent eventLiveView);
    void onCallPreset(int iPresetNo);
    void onSetPreset(int iPresetNo);
    void OnDlgClose();
    void onROICheckStateChanged();
    void onReInitAlarmValidator();

private:
    orvo7731::ICamera* camera() const;
    bool roiDevice() const;
    bool expertChosen() const;
    void enterState(State state, bool byOperator);
    void applyRanges(State state);
    void loadRules();
    void readBasicParams(State state);
    void enableRuleFields(bool enabled);
    void resetRuleFields();
    void resetAllFields();
    void showRuleParam(const TempRuleParam& param);
    TempRuleParam makeRuleParam(int ruleId, bool nameFromTile) const;
    void fillAlarmConditions(int regionType);
    bool checkNumbers();
    bool checkRules();
    void connectFieldSignals();
    void disconnectFieldSignals();
    void ensurePtzAbilities();
    void showError(const QString& title) const;
    void showOutcome(bool ok) const;
    bool writeMode(int mode) const;
    bool writeBasicParams(bool withReflective);
    bool deviceStateRead(State state) const;
    void finishEditing();
    void retranslate();
    void changeEvent(QEvent* event) override;

    std::unique_ptr<Ui_CTemConfigWidget> m_ui;
    CPublicLiveViewPlugin* m_pLiveViewPlugin = nullptr;
    CPTZControlWnd* m_pPTZControlWnd = nullptr;
    CPlayWindowsPtzMgr* m_pPtzMgr = nullptr;
    CStreamPlayWindow* m_pPlayWindow = nullptr;
    std::string m_strCameraGuid;
    TempRuleParamMap m_mapRuleParams;
    int m_iCurrentRuleId = 0;
    bool m_bStarted = false;
    // The device's basic parameters and the current preset's rules have
    // been read in this binding; Confirm writes only what was read.
    bool m_bBasicRead = false;
    bool m_bRulesRead = false;
    int m_iPreset = 0;
    ThermometryRuleLimits m_ruleLimits;
    ThermometryBasicParamLimits m_basicLimits;
    QWidget* m_pParent = nullptr;

    State m_state = StateNone;
    QString m_strTempUnit;
    QDoubleValidator* m_pAlertValidator = nullptr;
    QDoubleValidator* m_pAlarmValidator = nullptr;
    QDoubleValidator* m_pEmissivityValidator = nullptr;
    QDoubleValidator* m_pDistanceValidator = nullptr;
    QDoubleValidator* m_pReflectValidator = nullptr;
    QVector<QMetaObject::Connection> m_fieldConnections;
};

} // namespace clientframework
