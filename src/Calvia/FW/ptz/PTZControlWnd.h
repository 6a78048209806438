#pragma once

// The live view's pan/tilt/zoom panel: the direction disc with its speed,
// zoom, focus and iris buttons, the auxiliary function buttons and the
// preset, pattern and patrol tabs. It acts on one camera at a time (the one
// of the selected tile, see CPlayWindowsPtzMgr) and sends every command
// through the command layer its base owns. The running states (auto pan,
// light, wiper, pattern, patrol) belong to the camera, so every panel on one
// camera sees the same; CPTZWndSyncMgr tells those panels to repaint.
//
// The panel acts only while the binding manager has enabled it for the
// camera (setControlEnabled, after its PTZ permission check). GUI thread,
// apart from getAbilityFromDevice, which a host may run on a worker.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QtCore/QModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QString>

#include "platform/Dravex/PtzRecords.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Pellox/PTZAbility.h"
#include "src/Calvia/FW/ptz/BasicPTZWnd.h"
#include "src/Calvia/FW/ptz/PatrolTableEditView.h"

class QLabel;
class QTimer;
class QMouseEvent;
class QPushButton;
class QStandardItem;

namespace Glimmet {
class CTableWidget;
}

namespace Ui {
class CPTZControlClass;
}

namespace OrvoPlayWindow {
class CPatternTableModel;
class CPatrolTableModel;
class CPatrolTableEditModel;
} // namespace OrvoPlayWindow

namespace orvo7731 {
class ICamera;
}

struct PtzPanelAbilities;

class CPTZControlWnd : public OrvoPlayWindow::CBasicPTZWnd {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPTZControlWnd)

public:
    // The commands ptzControl takes from the panel's controls, the tiles and
    // the on-screen controller.
    enum PtzControlType : int {
        PTZ_NONE = 0,
        PTZ_FOCUS_ADD = 1,
        PTZ_FOCUS_SUB = 2,
        PTZ_ZOOM_IN = 3,
        PTZ_ZOOM_OUT = 4,
        PTZ_IRIS_ADD = 5,
        PTZ_IRIS_SUB = 6,
        PTZ_LIGHT = 7,
        PTZ_WIPER = 8,
        PTZ_AUTO_PAN = 9,
        PTZ_UP = 10,
        PTZ_UP_RIGHT = 11,
        PTZ_RIGHT = 12,
        PTZ_DOWN_RIGHT = 13,
        PTZ_DOWN = 14,
        PTZ_DOWN_LEFT = 15,
        PTZ_LEFT = 16,
        PTZ_UP_LEFT = 17,
        PTZ_ONE_KEY_FOCUS = 18,
        PTZ_LENS_INIT = 19,
        PTZ_CALL_PRESET = 20,
        PTZ_RUN_PATROL = 21,
        PTZ_RUN_PATTERN = 22,
        PTZ_RUN_SELECTED_PATTERN = 36,
    };

    // The device SDK's preset records the panel keeps.
    static constexpr int kPresetRecords = 300;

    // `bUseAbilityCache`: the abilities come from the capability cache when
    // it has them all, and what is read is saved into it.
    CPTZControlWnd(QWidget* parent, bool bUseAbilityCache);
    ~CPTZControlWnd() override;

    // Binds the panel to a camera, or to none (tab 0, content disabled,
    // tabs back to their defaults). The same camera again re-reads nothing.
    // Never enables the content: setControlEnabled does. Always true.
    bool setCamera(orvo7731::ICamera* pCamera);
    // The camera the command layer holds (null for none or a zero channel).
    orvo7731::ICamera* camera() const;
    // The bound camera when it is valid, else null.
    orvo7731::ICamera* GetValidCamera() const;

    // Reads the four abilities (from the cache first in cache mode), then
    // emits SignalUpdateAbility. May run on a worker thread.
    bool getAbilityFromDevice(orvo7731::ICamera* pCamera);
    // True when the abilities must be read from the device: not in cache
    // mode, or one of the four missing. False without a camera.
    bool getAbilityFromCache(orvo7731::ICamera* pCamera);
    bool applyCachedAbility(orvo7731::ICamera* pCamera);
    bool updatePTZ3DAbility(orvo7731::ICamera* pCamera);

    void removePatrolPatternTabs();
    void setPresetOnlyMode();
    void setPTZEnabled(bool bEnable);
    bool isPTZEnabled() const { return m_bPTZEnabled; }
    bool isPresetOnlyMode() const { return m_bPresetOnly; }
    // Enables the content and every command of the panel; disabling also
    // selects tab 0.
    void setControlEnabled(bool bEnable);
    bool isControlEnabled() const { return m_bControlEnabled; }
    void showPatrolFrame(bool bApply, bool bVisible);
    int getPresetCount() const;
    // The preset table (row r: preset r + 1).
    Glimmet::CTableWidget* presetTable() const;

    // One command (see PtzControlType); false when nothing was sent.
    bool ptzControl(PtzControlType enumCommand, bool bStop, int iParam, int iSpeed, bool bNeedJudge3DPTZAbility);
    bool position3D(int iXStart, int iYStart, int iXEnd, int iYEnd);
    bool manualTrack(float fStartX, float fStartY, float fEndX, float fEndY, int iType);
    bool regionalExposure(int iXStart, int iYStart, int iXEnd, int iYEnd);
    bool regionalFocus(int iXStart, int iYStart, int iXEnd, int iYEnd);
    bool callPreset(int iPresetNum);
    bool doPTZControl(int iCode, int iParam, int iSpeed);
    void stopRunningOperations(bool bAutoScan, bool bPattern, bool bPatrol, bool bClose3D);

    // The states of the on-screen controller's modes.
    Q_INVOKABLE void set3DPosOpen(bool bOpen);
    Q_INVOKABLE void setManualTrackOpen(bool bOpen);
    Q_INVOKABLE void setRegionalExposureOpen(bool bOpen);
    Q_INVOKABLE void setRegionalFocusOpen(bool bOpen);
    Q_INVOKABLE void setLinkageOpen(bool bOpen);
    Q_INVOKABLE void setLinkageStatus(bool bOpen);
    bool is3DPosOpen() const { return m_b3DPosOpen; }
    bool isManualTrackOpen() const { return m_bManualTrackOpen; }
    bool isRegionalExposureOpen() const { return m_bRegionalExposureOpen; }
    bool isRegionalFocusOpen() const { return m_bRegionalFocusOpen; }
    bool isOneTouchPatrolOn() const { return m_bOneTouchPatrolOn; }
    bool isOneTouchParkOn() const { return m_bOneTouchParkOn; }
    bool is3DPTZSupported() const { return m_b3DPTZSupported; }
    int presetNum() const { return m_iPresetNum; }
    bool hasDevicePresetNames() const { return m_bDevicePresetNames; }

    // Repaints what another panel on the same camera changed: 1 auto pan,
    // 3 light, 4 wiper, 5 preset `iValue` saved or cleared, 6 de-icing.
    void onSyncState(int iKind, int iValue);

    // Name check of the preset table: the message, or empty when the name
    // may be stored for `index`.
    QString presetNameProblem(const QString& strName, const QModelIndex& index) const;
    QString presetDisplayName(int iPresetNo, bool bDefault) const;

    // Tests: the confirmation boxes (answer true to confirm), the message
    // boxes of the de-icing heater and the icon timers' intervals (light,
    // wiper, de-icing).
    using ConfirmForTesting = std::function<bool(const QString& title, const QString& text)>;
    void setConfirmForTesting(ConfirmForTesting confirm) { m_confirmForTesting = std::move(confirm); }
    using MessageForTesting = std::function<void(const QString& title, const QString& text)>;
    void setMessageForTesting(MessageForTesting message) { m_messageForTesting = std::move(message); }
    void setIconTimerIntervalsForTesting(int lightMs, int wiperMs, int deicingMs);
    int iconTimerIntervalForTesting(int which) const;
    OrvoPlayWindow::CPTZControl* commandLayerForTesting() const { return m_pPTZControl.data(); }

signals:
    bool UpdateBtnsStateSig();
    bool UpdateTableSig();
    bool SetDefaultTableSig();
    void SignalOpen3DPos(bool bOpen);
    void SignalOpenRegionalExposure(bool bOpen);
    void SignalOpenRegionalFocus(bool bOpen);
    void SignalOpenManualTrack(bool bOpen);
    void ClosePresetDlg();
    void SignalNeedGetAbilityFromDevice();
    void SignalUpdateAbility();
    void SignalShowLastErrorInfoGetAbilityFailed(QString strErrorInfo, QString strUiInfo);
    void SignalPTZControlStart(int iCommand, int iSpeed);
    void SignalPTZControlStop();
    void SignalPTZAutoScanClicked(int iSpeed);
    void SignalSetPreset(int iPresetNum);
    void SignalCallPreset(int iPresetNum);
    void SignalRunPratrol();
    void SinalStopPratrol();

public slots:
    void OnUpdateBtnsState();
    void OnUpdateAfterGetAbility();
    void OnShowLastErrorInfoGetAbilityFailed(QString strErrorInfo, QString strUiInfo);

    void OnTabChanged(int iTabIndex);
    void ClickBtnOneKeyFocus();
    void ClickBtnResetPosition();
    void OnAutoTurn();
    void OnClickBtnRegionalExposure();
    void OnClickBtnRegionalFocus();
    void OnClickBtn3D();
    void OnClickBtnLight();
    void OnClickBtnWiper();
    void OnClickManualTrack();
    void OnClickBtnMenu();
    void OnClickBtnCurise();
    void OnClickBtnLightHouse();
    void OnUpdateLightIcon();
    void OnUpdateWiperIcon();
    void OnUpdateDeicingIcon();
    void OnClickBtnDeicing();
    void OnClickBtnManualFaceSnap();
    void OnClickBtnSynchronizeFOV();
    void onPressSection(QMouseEvent* event, int iSection);
    void onReleaseSection(QMouseEvent* event, int iSection);

    void onSetCruiseFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode) override;
    void onGetCruiseFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode,
        std::vector<CruisePathStruct> vecCruisePath) override;
    void onGetCruiseByNoFinish(
        orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode, CruisePathStruct struCruisePath) override;
    void onGetPresetFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode,
        std::vector<PresetStruct> vecPreset) override;
    void onDelCruiseByNoFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode) override;

    void OnUpdateTable();
    void OnSetTablesDefault();
    void OnClickBtnPresetEdit();
    void OnClickBtnPresetRemove();
    void OnClickBtnPresetRun();
    void OnClickBtnPresetAdd();
    void onPresetTableClicked(const QModelIndex& index, Glimmet::CItemDataRole role);
    void OnDoubleClickedPreset(const QModelIndex& index);
    void OnSavePresetData(QString strPresetName, int iPresetNo, QPoint point);
    void ClearAllPattern();
    void onPatternPlayCtl(QModelIndex index, bool bPlay);
    void onPatternRecordCtl(QModelIndex index, bool bRecord);
    void onPatternDeleteCtl(QModelIndex index);
    void onPatrolPlayCtl(QModelIndex index, bool bPlay);
    void onPatrolEdit(QModelIndex index);
    void onPatrolDelete(QModelIndex index);
    void onPatrolCtlIconChanged(OrvoPlayWindow::CPatrolTableEditView::IndexPlace enIndexPlace);
    void onFinishEditPatrolPath();
    void onCancelEditPatrolPath();
    void onPatrolAddPreset();
    void onPatrolDelPreset();
    void onPatrolUpPreset();
    void onPatrolDownPreset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void OnDataChanged(const QModelIndex& index);

private:
    bool isCameraValid() const;
    // The commands act only on a valid camera the manager enabled.
    bool canControl() const { return m_bControlEnabled && isCameraValid(); }
    int sliderSpeed() const;
    int patrolCount() const;
    int pointsPerPatrol() const;
    void resetAbilities();
    void takeAbilities(const PtzPanelAbilities& abilities);
    bool sendPTZCommand(int iCode, bool bStop, int iSpeed);
    bool toggleAutoScan();
    bool toggleLight();
    bool toggleWiper();
    bool toggleSwitch(unsigned int code, bool on, void (OrvoPlayWindow::CPTZControl::*setOn)(bool), int syncKind);
    bool toggleDeicing();
    void updateLightButton();
    void updateWiperButton();
    void updateDeicingButton();
    void updatePatternPlayingRow();
    void setButtonBorder(QPushButton* button, bool bOn);
    void retranslate();
    bool confirm(const QString& title, const QString& text);
    void message(const QString& title, const QString& text);
    void notify(const QString& text);
    void reloadPatrols();
    void reloadPresets();
    void setPatrolEditMode(bool bEdit);

    void initPresetTable();
    void fillPresetTable();
    // The empty preset list says why while no camera is bound.
    void updatePresetHint();
    void setPresetRowColor(int iRow, bool bOnline);
    void setPresetRowIcons(int iRow, bool bCall, bool bClear, bool bSave);
    // `tips`: the three tool tips (clear, save, call), looked up when null.
    void setOperationIcons(
        QStandardItem* item, bool bCall, bool bClear, bool bSave, const QVariant* tips = nullptr) const;
    bool checkPresetName(const QString& strName, const QModelIndex& index);
    void commitPresetRename(const QModelIndex& index);
    void markRunningPatrol();
    // The patterns' number limit of the preset name: 32 bytes, or the
    // ability's smaller limit.
    int presetNameByteLimit() const;
    QString defaultPresetName(int iPresetNo) const;

    int m_iPresetNum = 255;
    int m_iValidPresetNum = 0;
    Ui::CPTZControlClass* m_pUi = nullptr;
    QLabel* m_pPresetHint = nullptr; // over the empty preset list
    QTimer* m_pLightTimer = nullptr;
    QTimer* m_pWiperTimer = nullptr;
    QTimer* m_pDeicingTimer = nullptr;
    OrvoPlayWindow::CPatternTableModel* m_pPatternModel = nullptr;
    OrvoPlayWindow::CPatrolTableModel* m_pPatrolModel = nullptr;
    OrvoPlayWindow::CPatrolTableEditModel* m_pPatrolEditModel = nullptr;
    Pellox::Preset m_struPresetAbility;
    Pellox::Patrol m_struPatrolAbility;
    Pellox::Pattern m_struPatternAbility;
    Pellox::OptElement<std::string> m_struWiperStatusAbility;
    bool m_b3DPosOpen = false;
    bool m_bRegionalExposureOpen = false;
    bool m_bRegionalFocusOpen = false;
    bool m_bManualTrackOpen = false;
    bool m_bOneTouchPatrolOn = false;
    bool m_bOneTouchParkOn = false;
    bool m_bManualFaceSnapOn = false;
    bool m_bLinkageOpen = false;
    bool m_bDevicePresetNames = false;
    std::array<tagMIXEP_PRESET_NAME, kPresetRecords> m_arrPresetName {};
    bool m_bUseAbilityCache = false;
    bool m_bPTZEnabled = false;
    bool m_bPresetOnly = false;
    bool m_b3DPTZSupported = false;
    bool m_bControlEnabled = false;

    int m_iLightIntervalMs = 500;
    int m_iWiperIntervalMs = 500;
    int m_iDeicingIntervalMs = 50;
    ConfirmForTesting m_confirmForTesting;
    MessageForTesting m_messageForTesting;
};
