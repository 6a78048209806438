#pragma once

// The live-view page of the main view: on the left the camera and group
// tree with the PTZ area, in the middle the play area with the 64 tiles
// above the real-time temperature curve panel, and below them the tool bar
// (divisions, sound, stop all, full screen, curves). The main-view
// container makes one page, hands it the tiles when its widget is first
// asked for, and gives it the group model. The page is also the listener
// through which the temperature data manager's real-time temperatures reach
// the tiles and the curves. GUI thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QItemSelection>
#include <QtCore/QMap>
#include <QtCore/QModelIndex>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <QtWidgets/QFrame>

#include "platform/Glimmet/AddCustomLayoutWidget.h"
#include "platform/Glimmet/SplitType.h"
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"
#include "src/Calvia/FW/temperature/data/RealtimeTemp.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/SourceDataModel.h"

class CMainViewGroupModel;
class CMVResourceModel;
class CPTZControlWnd;
class CPlayWindowsPtzMgr;
class CStreamPlayWindow;
class QPushButton;
class QAbstractItemView;

namespace Ui {
class CMainViewMulitClass;
}

namespace orvo7731 {
class ICamera;
}

namespace Glimmet {
class CAction;
class CBubbleTip;
class CSecondarySortFilterModel;
class CSelectCutNum;
class CShadeFrame;
class CWidgetLayoutMgr;
} // namespace Glimmet

namespace clientframework {

class CFullScreenNotifyWidget;
class CHighTempConfigDlg;
class CMainViewController;
class CMWController;
class COverlayFrame;
class CTempConfigDialog;
class RulerTempCurveCfgDlg;
// A rule row of the curve panel; only named by the signal below.
struct RulerRowData;

class CMainViewMulit final : public QFrame, public IRealtimeTempListener {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainViewMulit)

public:
    // The delays tests may shorten: the table clearing after a preset call
    // or the editor's closing.
    static constexpr int kClearTempTableDelayMs = 1500;

    CMainViewMulit(int pageNumber, QWidget* parent);
    ~CMainViewMulit() override;

    // --- Tiles and activation ----------------------------------------------
    void SetPlayWindows(const QVector<CStreamPlayWindow*>& playWindows);
    void GetPlayWindowsInRange(int first, int count, QVector<CStreamPlayWindow*>& out) const;
    int GetPlayWindowCount() const;
    void Deactivate() { m_bActive = false; }
    void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }
    // Asks the container to hand this page its tiles; true when it has a page.
    bool RequestActivation();
    void SetGroupModel(CMainViewGroupModel* model);
    int GetPageNumber() const { return m_iPageNumber; }

    // --- Live view (the container's and the tree's) ------------------------
    void StopAllLiveView();
    // Before a user switch: every tile stops, the curves are emptied and the
    // PTZ panel is closed, so that nothing of the leaving user stays.
    void StopAllWork();
    bool StartLiveViewInTile(orvo7731::ICamera* camera, CStreamPlayWindow* tile, int flag);
    bool HasWorkingPlayWindow() const;
    void UpdateSoundControls();
    void LoadPTZAbilityIfNeeded();
    // Forwards to LoadPTZAbilityIfNeeded.
    void RefreshPtzAbility() { LoadPTZAbilityIfNeeded(); }
    void ForgetHiddenCamera(orvo7731::ICamera* camera);
    void SelectNextIdleWindow();
    orvo7731::ICamera* FindCameraByID(const std::string& elementId) const;
    bool IsCameraPreviewing(orvo7731::ICamera* camera) const;
    bool IsCameraRecording(orvo7731::ICamera* camera) const;
    bool IsResourceTabCurrent() const;
    void SetPtzAreaVisible(bool headerVisible, bool panelHidden);
    void LoadHighTempParams(CHighTempConfigDlg* dialog);

    // --- Full screen -------------------------------------------------------
    void SetFullScreen(bool on);
    void UpdateFullScreenAction(bool on);
    // Forwards to UpdateFullScreenAction.
    void UpdateFullScreenState(bool on) { UpdateFullScreenAction(on); }
    void PlaceShrinkButton();

    // --- Real-time temperatures and curves ---------------------------------
    void UpdatePlayWindowTemperature(const std::vector<RealtimeRuleTemp>& records) override;
    void AddRealtimeCurveSeries(const RealtimeChannelTemp& channel) override;
    void AppendRealtimeCurvePoints(std::int64_t timeMs, const std::vector<RealtimeRuleTemp>& records) override;
    void SubscribeRealtimeTemperatures();
    void ReleaseRealtimeTemperature(const std::string& deviceId, int channel);
    // Forwards to ReleaseRealtimeTemperature.
    void ReleaseCameraTemperature(const std::string& deviceId, int channel) { ReleaseRealtimeTemperature(deviceId, channel); }
    void RemoveRealtimeCurveSeries(const CameraPair& pair);
    // Forwards to RemoveRealtimeCurveSeries.
    void RemoveCameraCurves(const CameraPair& pair) { RemoveRealtimeCurveSeries(pair); }
    void SetCurveLegend(int color, bool visible, const QString& text);
    void HideAllCurveLegends();
    // Forwards to HideAllCurveLegends.
    void HideLegendRows() { HideAllCurveLegends(); }
    void ClearCurrentTempTable();
    // The camera pair (device id, temperature channel) of a camera.
    static CameraPair RealtimePairOf(orvo7731::ICamera* camera);

    // --- "CustomConfig.ini" ------------------------------------------------
    bool ReadCustomConfig(QVariant& value, const std::string& key) const;
    bool WriteCustomConfig(const std::string& key, const QVariant& value);
    static QString CustomConfigPath();

    // --- Accessors for the container, the shell and tests ------------------
    CMWController* GetLayoutController() const { return m_pLayoutController; }
    CMainViewController* GetMainViewController() const { return m_pMainViewController; }
    CMVResourceModel* GetResourceModel() const { return m_pResourceModel; }
    QAbstractItemView* GetResourceView() const;
    CPTZControlWnd* GetPTZControlWnd() const { return m_pPTZControlWnd; }
    CPlayWindowsPtzMgr* GetPtzMgr() const { return m_pPtzMgr; }
    Glimmet::CSelectCutNum* GetSelectCutNum() const { return m_pSelectCutNum; }
    Glimmet::CAction* GetFullScreenAction() const { return m_pFullScreenAction; }
    CFullScreenNotifyWidget* GetFullScreenNotify() const;
    COverlayFrame* GetOverlayFrame() const { return m_pOverlayFrame; }
    QPushButton* GetShrinkButton() const { return m_pShrinkBtn; }
    Ui::CMainViewMulitClass* form() const { return m_ui.get(); }
    int GetPtzAreaState() const { return m_iPtzAreaState; }
    bool IsLeftPaneCollapsed() const { return m_bLeftPaneCollapsed; }
    publicchartwork::SourceDataModel* GetCurveModel() const { return m_pCurveModel; }
    const std::map<CameraPair, std::vector<RealtimeCurveRule>>& GetCurveRuleMap() const { return m_curveRules; }
    const std::map<CameraPair, bool>& GetCurveCreatedMap() const { return m_curveCreated; }
    const QMap<int, orvo7731::ICamera*>& GetHiddenWindowMap() const { return m_hiddenWindows; }
    CTempConfigDialog* GetTempConfigDialog() const;
    QString GetChosenRuleName() const { return m_strChosenRule; }

    // Tests: the delays of the table clearing, and what runs a modal dialog
    // (exec by default); the wait dialog's task runner is told the same.
    void setClearTempTableDelayForTesting(int ms) { m_iClearDelayMs = ms; }
    using DialogRunner = std::function<int(QDialog*)>;
    void setDialogRunnerForTesting(DialogRunner runner) { m_dialogRunner = std::move(runner); }

signals:
    void SignalSynCameraTreeSelection(QString idSelectItem, uint uiSelItemType, bool bExpand);
    void SignalMainViewCustomLayoutConfigChanged(
        int iMainViewIndex, Glimmet::CAddCustomLayoutWidget::ConfigChangedType enumChangedType,
        SplitTypeData::SplitType enumSplitType);
    void signalCurrentLayoutChanged(SplitTypeData::SplitType enumSplitType);
    // Declared for the hosts; never emitted.
    void signalRuleChanged(RulerRowData& rule);

public slots:
    // Divisions.
    void OnCutMoreBtnClicked();
    void OnCutBtnNumClicked(int iSplitType);
    void OnEditCustomBtnClicked(bool bAddMode);
    void OnCustomLayoutConfigChanged(
        Glimmet::CAddCustomLayoutWidget::ConfigChangedType enumChangedType, SplitTypeData::SplitType enumSplitType);
    // The same change as a message: the change kind and the division as two
    // consecutive ints; a null message changes nothing.
    void OnCustomLayoutConfigChanged(void* msg);
    void OnCutWindowHide();
    void OnMWCtrlReDisplay(SplitTypeData::SplitType enumSplitType);
    void OnShrinkBtnClicked();
    // Tree.
    void OnSynCameraTreeSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void OnSynchronousSelectStatus(QString idSelectItem, uint uiSelItemType, bool bExpand);
    void OnUpdateGroupTreeSelectedCamera(std::string idCamera);
    void OnGroupRowsAboutToBeRemoved(const QModelIndex& miGroupIndex);
    void onDoubleClicked(const QModelIndex& miResIndex);
    void onRemoteConfig(const QModelIndex& miResIndex);
    void onGroupMenuModifyName(const QModelIndex& miResIndex);
    void onNameEditingFinished(const QModelIndex& miResIndex);
    void onHideShadeWindow();
    void onPTZDown();
    void onPTZUp();
    void onSelectWindowIndex(int iwindowIndex);
    void onChooseMinutiaeType(QString minutiae);
    void onChooseRule(QString ruleName);
    // Live view, sound, PTZ and dialogs.
    void OnStartCameraLiveView(std::string idCamera, int iPlayWindowIndex);
    void OnStartGroupLiveView(std::string idGroup);
    void OnStopPreviewBtnClicked();
    void OnExangePlayWindow(int iPlayWindowFrom, int iPlayWindowTo);
    void OnUpdatePlayWindowStreamType(int iPlayWindowIndex);
    void OnDealHideWndDataWithMap(int nWndNoSelected);
    void OnUpdateLiveViewState(const OrvoPlayWindow::CLiveViewEvent& eventLiveView);
    void OnUpdateSoundState();
    void OnOpenVoice(bool bOpen);
    void OnVolumeChanged(int iValue);
    void OnPTZNeedGetAbilityFromDevice();
    void OnTempConfigShow(std::string strCameraGUID);
    void OnTwoColorTempConfigShow(std::string strCameraGUID);
    // Full screen.
    void OnFullScreenBtnClicked();
    void OnFullScreenActionTriggered();
    // Curves.
    void OnTempWidgetOpenBtnClicked();
    void OnTempWidgetCloseBtnClicked();
    void OnClearTempTable(std::string strCameraGUID);
    void OnDeleteTempCurve(std::pair<std::string, int> cameraPair);
    void OnHistoryBtnClicked();
    void onTempSelectBtnClicked();
    void onClosedPlayWindow(orvo7731::ICamera* pCamera);
    void onDelayClearTempTable();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void setUpCurvePanel();
    // The chart's titles in the current language.
    void applyChartConfig();
    void resetCurvePanel();
    // Runs `task` on the global pool behind the toolkit's wait dialog.
    void RunInChaseDialog(const std::function<void()>& task, QWidget* parent, bool withShade);
    int runDialog(QDialog* dialog);
    orvo7731::ICamera* cameraOfIndex(const QModelIndex& index) const;
    CMainViewGroupModel* logicModel() const;
    void afterDropStart();

    std::unique_ptr<Ui::CMainViewMulitClass> m_ui;
    QString m_strChosenRule;
    int m_iPageNumber = 0;
    std::string m_idView;
    bool m_bActive = false;
    bool m_bLeftPaneCollapsed = false;
    QPushButton* m_pShrinkBtn = nullptr;
    CMVResourceModel* m_pResourceModel = nullptr;
    Glimmet::CSelectCutNum* m_pSelectCutNum = nullptr;
    CPTZControlWnd* m_pPTZControlWnd = nullptr;
    CPlayWindowsPtzMgr* m_pPtzMgr = nullptr;
    Glimmet::CWidgetLayoutMgr* m_pLayoutMgr = nullptr;
    CMWController* m_pLayoutController = nullptr;
    CMainViewController* m_pMainViewController = nullptr;
    Glimmet::CAction* m_pFullScreenAction = nullptr;
    QMap<int, orvo7731::ICamera*> m_hiddenWindows;
    COverlayFrame* m_pOverlayFrame = nullptr;
    Glimmet::CShadeFrame* m_pShadeFrame = nullptr;
    Glimmet::CAddCustomLayoutWidget* m_pCustomLayoutWidget = nullptr;
    Glimmet::CBubbleTip* m_pBubbleTip = nullptr;
    int m_iPtzAreaState = 0;
    QPointer<CFullScreenNotifyWidget> m_pNotify;
    QPointer<CMainViewGroupModel> m_pGroupModel;
    QString m_strNameBeforeEdit;
    QString m_strEditedName;
    bool m_bEditedNameValid = false;

    // Owned by the curve chart widget (tempCurve), which deletes it.
    publicchartwork::SourceDataModel* m_pCurveModel = nullptr;
    QString m_strUnitText;
    std::map<CameraPair, bool> m_curveCreated;
    std::map<CameraPair, std::vector<RealtimeCurveRule>> m_curveRules;
    QPointer<RulerTempCurveCfgDlg> m_pRuleDialog;
    QPointer<CTempConfigDialog> m_pTempConfigDialog;
    int m_iClearDelayMs = kClearTempTableDelayMs;
    DialogRunner m_dialogRunner;
};

} // namespace clientframework
