/*
 * Edits a camera's temperature rules and channel-wide measuring values on top of its live picture.
 * loadCameraConfig reads the capabilities and limits and starts the stream; the first started
 * event reads the device's mode and calls enterState, which picks the visible fields, the ranges
 * and the reads. Shapes live in the play window and the other rule values in m_mapRuleParams,
 * joined by rule id in makeRuleParam. The form shows one rule at a time, and m_iCurrentRuleId says
 * which, 0 meaning none. Confirm writes what the state edits, and only if that was read from the
 * device before.
 */
#include "src/Calvia/FW/temperature/rules/TempConfigDialog.h"

#include <QtConcurrent/QtConcurrent>
#include <QtCore/QEvent>
#include <QtCore/QFutureWatcher>
#include <QtCore/QLocale>
#include <QtCore/QSet>
#include <QtGui/QDoubleValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dorvane/RemoteConfigController.h"
#include "platform/Glimmet/ChaseDialog.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/ShadeFrame.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/Windows.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/alarms/PublicLiveViewPlugin.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"
#include "src/Calvia/FW/ptz/PlayWindowsPtzMgr.h"
#include "src/Calvia/FW/resources/CheckedEncodeGroupModel.h"
#include "src/Calvia/FW/temperature/rules/ui_CTemConfigWidget.h"
#include "src/Calvia/FW/utilities/TempUnitSign.h"

namespace clientframework {

namespace {

// The live-view state of a stream that has started.
constexpr int kLiveViewStarted = 9;
// The draw modes of the tile's rule layer.
enum DrawMode : int { DrawSelect = 0, DrawPoint = 1, DrawLine = 2, DrawRect = 3, DrawPolygon = 4, DrawDelete = 5 };

// The alarm conditions: the device's code is the index.
struct Condition {
    // The name under which the device lists the condition in its limits; fillAlarmConditions
    // compares it letter by letter.
    const char* capability;
    // Key for tr(), marked but not yet translated, so that the text can follow a language change.
    const char* key;
};
// The order is fixed by the device's codes: an entry's place is its code, and
// onReInitAlarmValidator treats 6 and 7 as the temperature differences. The context in the marks
// must be this class's own, since tr() looks there.
const Condition kConditions[] = {
    {"highestGreater", QT_TRANSLATE_NOOP("clientframework::CTempConfigDialog", "HighTemperatureIsGreaterThanThe")},
    {"highestLess", QT_TRANSLATE_NOOP("clientframework::CTempConfigDialog", "HighTemperatureIsLessThan")},
    {"lowestGreater", QT_TRANSLATE_NOOP("clientframework::CTempConfigDialog", "LowTemperatureIsGreaterThanThe")},
    {"lowestLess", QT_TRANSLATE_NOOP("clientframework::CTempConfigDialog", "LowTemperatureIsLessThan")},
    {"averageGreater", QT_TRANSLATE_NOOP("clientframework::CTempConfigDialog", "AverageTemperatureIstCfHLOLq")},
    {"averageLess", QT_TRANSLATE_NOOP("clientframework::CTempConfigDialog", "AverageTemperatureIsSfBbvhDO")},
    {"diffTempGreater", QT_TRANSLATE_NOOP("clientframework::CTempConfigDialog", "TemperatureIsGreaterThanThe")},
    {"diffTempLess", QT_TRANSLATE_NOOP("clientframework::CTempConfigDialog", "TemperatureDifferenceIsLessThan")},
};
// Must equal the number of entries above, because loops over the table and the check in
// retranslate run up to it.
constexpr int kConditionCount = 8;

// Texts of the generic context, shared with the other pages.
const char* const kFailedToGetTheParameters = QT_TRANSLATE_NOOP("QObject", "FailedToGetTheParameters");
const char* const kFailedToObtainCapacitySet = QT_TRANSLATE_NOOP("QObject", "FailedToObtainCapacitySet");
const char* const kSaveSuccess = QT_TRANSLATE_NOOP("QObject", "SaveSuccess");
const char* const kSaveFailed = QT_TRANSLATE_NOOP("QObject", "SaveFailed");
const char* const kProcessing = QT_TRANSLATE_NOOP("QObject", "Processing");

// Looks up the texts marked with the "QObject" context; tr() would search this class's context and
// not find them.
QString generic(const char* key) { return QCoreApplication::translate("QObject", key); }

// A text that is no number counts as 0, which checkNumbers then holds against the field's range
// like a typed 0.
double numberOf(const QLineEdit* edit)
{
    bool ok = false;
    const double value = QLocale().toDouble(edit->text(), &ok);
    return ok ? value : 0.0;
}

void showNumber(QLineEdit* edit, double value, int decimals)
{
    edit->setText(QString::number(value, 'f', decimals));
}

// A shape that is neither point nor line counts as an area, so rectangles and polygons share the
// area's list of conditions.
int regionOfShape(int shape)
{
    if (shape == TEMP_RULE_SHAPE_POINT)
        return TEMP_RULE_REGION_POINT;
    if (shape == TEMP_RULE_SHAPE_LINE)
        return TEMP_RULE_REGION_LINE;
    return TEMP_RULE_REGION_AREA;
}

} // namespace

// Builds the form, the validators, the PTZ panel and the play window, and connects the form's own
// signals last, so that filling the combos runs none of the slots. No camera is involved until
// loadCameraConfig.
CTempConfigDialog::CTempConfigDialog(QWidget* parent)
    : Glimmet::CBaseDialog(parent)
    , m_ui(std::make_unique<Ui_CTemConfigWidget>())
    , m_pParent(parent)
{
    m_ui->setupUi(GetSetUpUiWidget());
    setWindowFlags(Qt::WindowFlags(0x80B));
    setFixedSize(1130, 700);
    SetCloseBtnVisible(true);
    if (QPushButton* close = GetCloseBtn()) {
        // Drops whatever else the click was connected to. Closing must go through OnDlgClose,
        // which stops the rule edit and the stream before it rejects.
        disconnect(close, &QPushButton::clicked, nullptr, nullptr);
        connect(close, &QPushButton::clicked, this, &CTempConfigDialog::OnDlgClose);
    }

    // The item data is the mode number read from and written to the device, 0 for normal and 1 for
    // expert; retranslate supplies the texts.
    m_ui->m_pComboBoxMode->addItem(QString(), 0);
    m_ui->m_pComboBoxMode->addItem(QString(), 1);
    m_ui->m_pLineEditRuleName->setValidator(new Glimmet::CRegExpValidator(32, this));
    for (int code = 0; code < kConditionCount; ++code)
        m_ui->m_pComboAlarmType->addItem(tr(kConditions[code].key), code);

    // Value ranges at construction; each state replaces them.
    m_pAlertValidator = new QDoubleValidator(-20, 550, 1, this);
    m_pAlarmValidator = new QDoubleValidator(-20, 550, 1, this);
    m_pEmissivityValidator = new QDoubleValidator(0.01, 1, 2, this);
    m_pDistanceValidator = new QDoubleValidator(0, 50, 1, this);
    m_pReflectValidator = new QDoubleValidator(-73.3, 1000, 1, this);
    m_ui->m_pLineEditAlarmThreshold->setValidator(m_pAlertValidator);
    m_ui->m_pLineEditAlarmTemp->setValidator(m_pAlarmValidator);
    m_ui->m_pLineEditEmissivity->setValidator(m_pEmissivityValidator);
    m_ui->m_pLineEditDistance->setValidator(m_pDistanceValidator);
    m_ui->m_pLineEditReflectTemp->setValidator(m_pReflectValidator);
    // The device's values come converted into the unit in use (the one last
    // loaded from the service); the fields are labelled with the same one.
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    // Without a configuration holder the sign is asked for with a null configuration.
    m_strTempUnit = TempUnitSignInUse(holder ? holder->getSystemConfig() : nullptr);
    m_ui->m_pLineEditAlarmThreshold->setUnitText(m_strTempUnit);
    m_ui->m_pLineEditAlarmTemp->setUnitText(m_strTempUnit);
    m_ui->m_pLineEditReflectTemp->setUnitText(m_strTempUnit);
    m_ui->m_pLineEditDistance->setUnitText(QStringLiteral("m"));

    m_pLiveViewPlugin = new CPublicLiveViewPlugin();

    m_pPTZControlWnd = new CPTZControlWnd(this, false);
    m_pPTZControlWnd->removePatrolPatternTabs();
    m_pPTZControlWnd->setPresetOnlyMode();
    auto* ptzLayout = new QGridLayout(m_ui->m_pFramePTZ);
    ptzLayout->setContentsMargins(0, 0, 0, 0);
    ptzLayout->setSpacing(0);
    ptzLayout->addWidget(m_pPTZControlWnd);
    // The panel starts closed: frame hidden, Down disabled, PTZ control off. onPTZUp and onPTZDown
    // tell its position from the enabled state of the two buttons, so these lines must agree with
    // them.
    m_ui->m_pFramePTZ->hide();
    m_ui->m_pBtnDown->setEnabled(false);
    m_pPTZControlWnd->setPTZEnabled(false);
    m_pPtzMgr = new CPlayWindowsPtzMgr(this);
    m_pPtzMgr->setPTZControlWnd(m_pPTZControlWnd);
    connect(m_pPTZControlWnd, &CPTZControlWnd::SignalCallPreset, this, &CTempConfigDialog::onCallPreset);
    connect(m_pPTZControlWnd, &CPTZControlWnd::SignalSetPreset, this, &CTempConfigDialog::onSetPreset);
    // Passes the call on to listeners outside. Qt runs slots in the order of connection, so
    // onCallPreset has loaded the preset's rules before they hear of it, the same order as in
    // callPreset.
    connect(m_pPTZControlWnd, &CPTZControlWnd::SignalCallPreset, this,
        [this](int no) { emit SignalCallPreSet(static_cast<uint>(no)); });

    m_pPlayWindow = new CStreamPlayWindow(QList<int>(), QList<int>(), m_pLiveViewPlugin, this, true);
    m_pPlayWindow->SetShowCloseBtn(false);
    m_pPlayWindow->SetDragEnabled(false);
    m_pPlayWindow->SetScaleType(0);
    // Queued, so the slots run from the event loop after the tile has finished the handling that
    // raised the signal. They call back into the tile to read its rules.
    connect(m_pPlayWindow, &CStreamPlayWindow::signalTempConfigSelect, this, &CTempConfigDialog::onShowTempConfig,
        Qt::QueuedConnection);
    connect(m_pPlayWindow, &CStreamPlayWindow::signalTempConfigDelete, this, &CTempConfigDialog::onDeleteTempConfig,
        Qt::QueuedConnection);
    connect(m_pPlayWindow, &CStreamPlayWindow::SignalUpdateLiveViewState, this,
        [this](OrvoPlayWindow::CLiveViewEvent event, int) { onUpdateLiveViewState(event); });
    m_ui->m_pWidgetPreview->layout()->addWidget(m_pPlayWindow);
    m_pPtzMgr->setPlayWindows({m_pPlayWindow});

    // Needs the combo items added above, since it sets their texts by index.
    retranslate();
    enableRuleFields(false);

    connect(m_ui->m_pBtnSelect, &QPushButton::clicked, this, &CTempConfigDialog::onClickBtnSelect);
    connect(m_ui->m_pBtnPoint, &QPushButton::clicked, this, &CTempConfigDialog::onClickBtnPoint);
    connect(m_ui->m_pBtnLine, &QPushButton::clicked, this, &CTempConfigDialog::onClickBtnLine);
    connect(m_ui->m_pBtnRect, &QPushButton::clicked, this, &CTempConfigDialog::onClickBtnRect);
    connect(m_ui->m_pBtnPolygon, &QPushButton::clicked, this, &CTempConfigDialog::onClickBtnPolygon);
    connect(m_ui->m_pBtnDelete, &QPushButton::clicked, this, &CTempConfigDialog::onClickBtnDelete);
    connect(m_ui->m_pBtnClear, &QPushButton::clicked, this, &CTempConfigDialog::onClickBtnClear);
    connect(m_ui->m_pBtnRemoteCfg, &QPushButton::clicked, this, &CTempConfigDialog::onClickBtnConfig);
    connect(m_ui->m_pBtnCancel, &QPushButton::clicked, this, &CTempConfigDialog::onClickBtnCancel);
    connect(m_ui->m_pBtnConfirm, &QPushButton::clicked, this, &CTempConfigDialog::onClickBtnConfirm);
    connect(m_ui->m_pComboBoxMode, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &CTempConfigDialog::onTempModeIndexChanged);
    connect(m_ui->m_pROIEnableSwitchBox, &QCheckBox::stateChanged, this, &CTempConfigDialog::onROICheckStateChanged);
    connect(m_ui->m_pComboAlarmType, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &CTempConfigDialog::onReInitAlarmValidator);
    connect(m_ui->m_pBtnDown, &QPushButton::clicked, this, &CTempConfigDialog::onPTZDown);
    connect(m_ui->m_pBtnUp, &QPushButton::clicked, this, &CTempConfigDialog::onPTZUp);
    connectFieldSignals();
}

CTempConfigDialog::~CTempConfigDialog()
{
    // The fields lose their focus while the form's widgets go, after this
    // object is no longer a rule editor: their edits must not be saved then.
    disconnectFieldSignals();
    // The PTZ binder forgets the tile first; the tile asks the plug-in for
    // cameras until it goes.
    delete m_pPtzMgr;
    // The PTZ window needs no delete: adding it to the layout made it a child of m_pFramePTZ, and
    // Qt destroys it along with that frame.
    delete m_pPlayWindow;
    delete m_pLiveViewPlugin;
}

void CTempConfigDialog::retranslate()
{
    m_ui->retranslateUi(GetSetUpUiWidget());
    SetTitle(tr("ConfigurationACDWHDJI"));
    m_ui->m_pBtnSelect->setToolTip(tr("TheArrowToolRQteGRklrx"));
    m_ui->m_pBtnPoint->setToolTip(tr("Point"));
    m_ui->m_pBtnLine->setToolTip(tr("LineCMNS82I1"));
    m_ui->m_pBtnRect->setToolTip(tr("Rectangle"));
    m_ui->m_pBtnPolygon->setToolTip(tr("PolygonPoWzHAfyYZuybcKQ"));
    m_ui->m_pBtnDelete->setToolTip(tr("RemovalTooldKEZmkrDHx"));
    m_ui->m_pBtnClear->setToolTip(tr("ClearRulesDeQkUYcvYe"));
    m_ui->m_pComboBoxMode->setItemText(0, tr("NormalMode"));
    m_ui->m_pComboBoxMode->setItemText(1, tr("ExpertMode"));
    // After fillAlarmConditions the list may be a subset in another order, so the text is found
    // through the code in the item data and not through the position.
    for (int i = 0; i < m_ui->m_pComboAlarmType->count(); ++i) {
        const int code = m_ui->m_pComboAlarmType->itemData(i).toInt();
        if (code >= 0 && code < kConditionCount)
            m_ui->m_pComboAlarmType->setItemText(i, tr(kConditions[code].key));
    }
}

void CTempConfigDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    Glimmet::CBaseDialog::changeEvent(event);
}

// Looks the camera up on each call and may return null, before loadCameraConfig as well as when
// the plug-in finds none.
orvo7731::ICamera* CTempConfigDialog::camera() const
{
    return m_strCameraGuid.empty() ? nullptr : m_pLiveViewPlugin->getCamera(m_strCameraGuid);
}

// The label's visibility, set in loadCameraConfig from the capability, doubles as the device-type
// flag. isHidden() is used since isVisible() is also false while the dialog itself is not yet
// shown.
bool CTempConfigDialog::roiDevice() const { return !m_ui->m_pLabelROIEnable->isHidden(); }

// An empty selection has invalid data, which converts to 0 and counts as normal mode.
bool CTempConfigDialog::expertChosen() const { return m_ui->m_pComboBoxMode->currentData().toInt() != 0; }

// Resets everything kept from an earlier camera and then prepares the new one. The state and the
// values are not read here but in onUpdateLiveViewState, once the picture runs.
void CTempConfigDialog::loadCameraConfig(const std::string& cameraGuid)
{
    m_mapRuleParams.clear();
    m_strCameraGuid = cameraGuid;
    m_iCurrentRuleId = 0;
    m_iPreset = 0;
    resetAllFields();
    // Lets the next started event run the setup again. Together with StateNone and the two read
    // flags it also keeps confirm from writing until this camera's values have been read.
    m_bStarted = false;
    m_state = StateNone;
    m_bBasicRead = false;
    m_bRulesRead = false;
    m_pPlayWindow->SetTempRuleDrawType(DrawSelect);
    orvo7731::ICamera* cam = camera();
    if (!cam)
        return;
    const int login = cam->GetDeviceUserID();
    const int channel = cam->GetChannelNo();
    unsigned char capability = 0;
    CHighTempConfigDevCotrl& device = CHighTempConfigDevCotrl::Instance();
    if (device.getThermometryModeCap(login, channel, capability)) {
        // Only a capability of 1 offers the ROI switch; every other value
        // the mode choice.
        const bool roi = capability == 1;
        m_ui->m_pLabelMode->setVisible(!roi);
        m_ui->m_pComboBoxMode->setVisible(!roi);
        m_ui->m_pLabelROIEnable->setVisible(roi);
        m_ui->m_pROIEnableSwitchBox->setVisible(roi);
        // Both sets of limits are needed, as the operator can switch between states that use one
        // or the other. If either fails, the editor reports it and closes.
        if (device.getBasicParamLimits(login, channel, m_basicLimits)
            && device.getRuleLimits(login, channel, m_ruleLimits)) {
            // The stream starts directly: the editor draws on the live
            // picture even for a camera shown as a temperature table.
            m_pPlayWindow->StartPreview(m_strCameraGuid, 0, true);
            return;
        }
    }
    Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
        Dorvane::CErrorInfoMgr::Instance().GetErrorInfo(), tr("Device"), generic(kFailedToObtainCapacitySet), m_pParent);
    reject();
}

// True means that the preset number was valid and a camera GUID is set. It does not tell whether
// the rules could be read; loadRules reports that itself.
bool CTempConfigDialog::callPreset(int no)
{
    if (m_strCameraGuid.empty() || no <= 0)
        return false;
    onCallPreset(no);
    emit SignalCallPreSet(static_cast<uint>(no));
    return true;
}

void CTempConfigDialog::onUpdateLiveViewState(OrvoPlayWindow::CLiveViewEvent eventLiveView)
{
    // Just the first start after loadCameraConfig counts. A stream that drops and starts again
    // must not reread the device, as that would replace the operator's unsaved edits.
    if (eventLiveView.GetState() != kLiveViewStarted || m_bStarted)
        return;
    orvo7731::ICamera* cam = camera();
    if (!cam)
        return;
    // Comes before enterState, because loadRules asks this window for its preset count.
    m_pPTZControlWnd->setCamera(cam);
    m_pPlayWindow->StartTempRuleEdit();
    unsigned mode = 0;
    if (CHighTempConfigDevCotrl::Instance().getROIMode(cam->GetDeviceUserID(), cam->GetChannelNo(), mode)) {
        if (mode <= 1) {
            const int index = m_ui->m_pComboBoxMode->findData(static_cast<int>(mode));
            m_ui->m_pComboBoxMode->setCurrentIndex(index);
            // Called explicitly because setCurrentIndex raises no signal when the index is already
            // right, for example mode 0 on a fresh form. The false marks a state that comes from
            // the device and not from the operator.
            enterState(mode == 0 ? StateNormal : StateExpert, false);
        } else {
            // Modes above 1 belong to the ROI switch: 2 is on, any other counts as off, and
            // writeMode later receives 3 for off.
            m_ui->m_pROIEnableSwitchBox->setChecked(mode == 2);
            enterState(mode == 2 ? StateRoiOn : StateRoiOff, false);
        }
    } else {
        showError(generic(kFailedToGetTheParameters));
    }
    // Set after a failed mode read too. The state then stays StateNone, for which deviceStateRead
    // refuses a confirm, until the operator chooses a mode.
    m_bStarted = true;
}

void CTempConfigDialog::onTempModeIndexChanged(int /*iIndex*/)
{
    // Cleared first, so that a later save does not put the new state's form values into the rule
    // selected before the switch.
    m_iCurrentRuleId = 0;
    enterState(expertChosen() ? StateExpert : StateNormal, true);
}

void CTempConfigDialog::onROICheckStateChanged()
{
    m_iCurrentRuleId = 0;
    enterState(m_ui->m_pROIEnableSwitchBox->isChecked() ? StateRoiOn : StateRoiOff, true);
}

// Single entry point for a change of state: shows the fields the state edits, sets their ranges
// and reads its values from the device. The reads set m_bBasicRead and m_bRulesRead, on which
// confirm depends.
void CTempConfigDialog::enterState(State state, bool byOperator)
{
    m_state = state;
    // Rules exist in the expert and ROI-on states. The reflective pair is hidden in the normal
    // state alone, where writeBasicParams sends back the device's own pair instead.
    const bool rules = state == StateExpert || state == StateRoiOn;
    const bool reflective = state != StateNormal;
    m_ui->m_pWidgetTop->setVisible(rules);
    m_ui->m_pLabelRuleName->setVisible(rules);
    m_ui->m_pLineEditRuleName->setVisible(rules);
    m_ui->m_pLabelAlarmType->setVisible(rules);
    m_ui->m_pComboAlarmType->setVisible(rules);
    m_ui->m_pLabelRelectEnable->setVisible(reflective);
    m_ui->m_pCheckEnableReflect->setVisible(reflective);
    m_ui->m_pLabelRelectTemp->setVisible(reflective);
    m_ui->m_pLineEditReflectTemp->setVisible(reflective);
    m_ui->m_pFramePTZTab->setVisible(rules);
    if (!rules && !m_ui->m_pFramePTZ->isHidden())
        onPTZDown();
    applyRanges(state);
    // When the operator leaves for a state without rules, the map and the tile are emptied
    // together, so that neither holds a rule id the other lacks.
    if (!rules && byOperator) {
        m_mapRuleParams.clear();
        m_pPlayWindow->ClearTempRules();
    }
    switch (state) {
    case StateNormal:
    case StateRoiOff:
        // In these two states the form shows values of the whole channel, so it can be edited at
        // once, with no rule selected.
        readBasicParams(state);
        enableRuleFields(true);
        break;
    case StateExpert:
        // The rule fields stay disabled until a rule is selected on the tile; before that there is
        // no rule for an edit to go to.
        loadRules();
        enableRuleFields(false);
        break;
    case StateRoiOn:
        // ROI-on needs both reads: emissivity, distance and reflection belong to the channel,
        // while name, condition and thresholds belong to each rule.
        readBasicParams(state);
        loadRules();
        enableRuleFields(false);
        break;
    case StateNone:
        break;
    }
}

// Expert is the one state that uses the limits for rules; the others, ROI-on included, use those
// for the channel.
void CTempConfigDialog::applyRanges(State state)
{
    const bool expert = state == StateExpert;
    const float alertMin = expert ? m_ruleLimits.fAlertMin : m_basicLimits.fAlertMin;
    const float alertMax = expert ? m_ruleLimits.fAlertMax : m_basicLimits.fAlertMax;
    const float alarmMin = expert ? m_ruleLimits.fAlarmMin : m_basicLimits.fAlarmMin;
    const float alarmMax = expert ? m_ruleLimits.fAlarmMax : m_basicLimits.fAlarmMax;
    const unsigned distMin = expert ? m_ruleLimits.uDistanceMin : m_basicLimits.uDistanceMin;
    const unsigned distMax = expert ? m_ruleLimits.uDistanceMax : m_basicLimits.uDistanceMax;
    m_pAlertValidator->setRange(alertMin, alertMax, 1);
    m_pAlarmValidator->setRange(alarmMin, alarmMax, 1);
    m_pDistanceValidator->setRange(distMin / 100, distMax / 100, 1);
    m_pEmissivityValidator->setRange(expert ? m_ruleLimits.fEmissivityMin : m_basicLimits.fEmissivityMin,
        expert ? m_ruleLimits.fEmissivityMax : m_basicLimits.fEmissivityMax, 2);
    m_pReflectValidator->setRange(expert ? m_ruleLimits.fReflectiveMin : m_basicLimits.fReflectiveMin,
        expert ? m_ruleLimits.fReflectiveMax : m_basicLimits.fReflectiveMax, 1);
}

// Runs when the condition changes and from showRuleParam. It changes the validators and leaves the
// texts, which the next checkNumbers tests against the new range.
void CTempConfigDialog::onReInitAlarmValidator()
{
    const bool ruleLimits = !roiDevice() && expertChosen();
    const double min = ruleLimits ? m_ruleLimits.fAlertMin : m_basicLimits.fAlertMin;
    const double max = ruleLimits ? m_ruleLimits.fAlertMax : m_basicLimits.fAlertMax;
    const int code = m_ui->m_pComboAlarmType->currentData().toInt();
    // A temperature difference runs from zero to the width of the span, not between its ends:
    // limits of -20 and 550 give 0 to 570.
    const bool difference = code == 6 || code == 7;
    m_pAlertValidator->setRange(difference ? 0 : min, difference ? max - min : max, 1);
    m_pAlarmValidator->setRange(difference ? 0 : min, difference ? max - min : max, 1);
}

// Replaces the map and the tile's shapes with the device's rules for m_iPreset. m_bRulesRead is
// true only after a complete read, so each early return leaves confirm refused in the rule states.
void CTempConfigDialog::loadRules()
{
    m_bRulesRead = false;
    orvo7731::ICamera* cam = camera();
    if (!cam)
        return;
    // Rules are kept per preset. A camera without presets uses number 1; with presets present and
    // none called yet, nothing is loaded until the operator calls one.
    if (m_iPreset == 0 && m_pPTZControlWnd->getPresetCount() == 0)
        m_iPreset = 1;
    if (m_iPreset == 0)
        return;
    m_mapRuleParams.clear();
    if (CHighTempConfigDevCotrl::Instance().getRules(
            cam->GetDeviceUserID(), cam->GetChannelNo(), m_iPreset, m_mapRuleParams)) {
        m_bRulesRead = true;
        m_pPlayWindow->SetTempRules(TempRuleParamsToInfos(m_mapRuleParams));
    } else {
        // Drops what a failed call may have put into the map, so that a partial list is neither
        // shown nor written.
        m_mapRuleParams.clear();
        showError(generic(kFailedToGetTheParameters));
    }
}

void CTempConfigDialog::readBasicParams(State state)
{
    // Cleared before every read, as before every rule read: after a failed
    // read the form still holds what the previous state showed (a rule's
    // values, the defaults), which must not reach the device.
    m_bBasicRead = false;
    orvo7731::ICamera* cam = camera();
    if (!cam)
        return;
    ThermometryBasicParam basic;
    if (!CHighTempConfigDevCotrl::Instance().getBasicParams(cam->GetDeviceUserID(), cam->GetChannelNo(), basic)) {
        showError(generic(kFailedToGetTheParameters));
        return;
    }
    m_bBasicRead = true;
    // setChecked below raises stateChanged when the tick changes, which would save the half-filled
    // form into the selected rule.
    disconnectFieldSignals();
    // In ROI-on the two thresholds are those of the selected rule, so the channel's values are not
    // shown there.
    if (state != StateRoiOn) {
        showNumber(m_ui->m_pLineEditAlarmThreshold, basic.fAlertTemperature, 1);
        showNumber(m_ui->m_pLineEditAlarmTemp, basic.fAlarmTemperature, 1);
    }
    showNumber(m_ui->m_pLineEditEmissivity, basic.fEmissivity, 2);
    showNumber(m_ui->m_pLineEditDistance, basic.fDistance, 1);
    if (state != StateNormal) {
        m_ui->m_pCheckEnableReflect->setChecked(basic.bReflectiveEnable);
        showNumber(m_ui->m_pLineEditReflectTemp, basic.fReflectiveTemperature, 1);
    }
    connectFieldSignals();
}

// Disabling also affects checking: checkNumbers skips disabled fields, so with no rule selected in
// the expert state their content does not block a confirm.
void CTempConfigDialog::enableRuleFields(bool enabled)
{
    m_ui->m_pLineEditRuleName->setEnabled(enabled);
    m_ui->m_pComboAlarmType->setEnabled(enabled);
    m_ui->m_pLineEditAlarmThreshold->setEnabled(enabled);
    m_ui->m_pLineEditAlarmTemp->setEnabled(enabled);
    // On ROI devices these are the channel's values, always editable.
    const bool channelWide = enabled || roiDevice();
    m_ui->m_pLineEditEmissivity->setEnabled(channelWide);
    m_ui->m_pLineEditDistance->setEnabled(channelWide);
    m_ui->m_pCheckEnableReflect->setEnabled(channelWide);
    m_ui->m_pLineEditReflectTemp->setEnabled(channelWide);
}

void CTempConfigDialog::resetRuleFields()
{
    // Changing the condition would otherwise trigger a save, and the emptied fields would
    // overwrite the selected rule in the map. onReInitAlarmValidator is connected separately and
    // still runs.
    disconnectFieldSignals();
    m_ui->m_pLineEditRuleName->clear();
    m_ui->m_pComboAlarmType->setCurrentIndex(0);
    showNumber(m_ui->m_pLineEditAlarmThreshold, 0, 1);
    showNumber(m_ui->m_pLineEditAlarmTemp, 0, 1);
    connectFieldSignals();
}

void CTempConfigDialog::resetAllFields()
{
    resetRuleFields();
    // Needed again, because resetRuleFields has reconnected the signals on its way out.
    disconnectFieldSignals();
    showNumber(m_ui->m_pLineEditEmissivity, 0.95, 2);
    showNumber(m_ui->m_pLineEditDistance, 1, 1);
    m_ui->m_pCheckEnableReflect->setChecked(false);
    showNumber(m_ui->m_pLineEditReflectTemp, 0, 1);
    connectFieldSignals();
}

// Fills the form from one rule without saving anything back. On an ROI device the four
// channel-wide values are left as they are, since the form shows the channel's there and not the
// rule's.
void CTempConfigDialog::showRuleParam(const TempRuleParam& param)
{
    disconnectFieldSignals();
    m_ui->m_pLineEditRuleName->setText(Glimmet::ConvertToUnicode(QByteArray::fromStdString(param.strName)));
    showNumber(m_ui->m_pLineEditAlarmThreshold, param.fAlertTemperature, 1);
    showNumber(m_ui->m_pLineEditAlarmTemp, param.fAlarmTemperature, 1);
    if (!roiDevice()) {
        showNumber(m_ui->m_pLineEditEmissivity, param.fEmissivity, 2);
        showNumber(m_ui->m_pLineEditDistance, param.fDistance, 1);
        m_ui->m_pCheckEnableReflect->setChecked(param.bReflectiveEnable);
        showNumber(m_ui->m_pLineEditReflectTemp, param.fReflectiveTemperature, 1);
    }
    // The list depends on the region type, so it must be rebuilt before the rule's condition is
    // looked up in it.
    fillAlarmConditions(param.iRegionType);
    const int index = m_ui->m_pComboAlarmType->findData(param.iAlarmCondition);
    // A condition the region does not offer falls back to the first entry, and the next save
    // stores that entry's code in the rule.
    m_ui->m_pComboAlarmType->setCurrentIndex(index < 0 ? 0 : index);
    connectFieldSignals();
    // Called directly because the refill blocks the combo's signals, and selecting the index
    // already current raises none.
    onReInitAlarmValidator();
}

// Joins the two halves of a rule: the shape from the tile, the rest from the form. A new rule
// takes the name the tile gave it, as the form's name field has just been cleared; an edited one
// takes the name from the form.
TempRuleParam CTempConfigDialog::makeRuleParam(int ruleId, bool nameFromTile) const
{
    TempRuleParam param;
    TempRuleInfo info;
    m_pPlayWindow->GetTempRule(ruleId, info);
    TempRuleInfoToParam(ruleId, info, param);
    param.strName = nameFromTile ? info.strName
                                 : Glimmet::ConvertFromUnicode(m_ui->m_pLineEditRuleName->text()).toStdString();
    const QVariant condition = m_ui->m_pComboAlarmType->currentData();
    // An empty list of conditions has no current data; code 0 stands in for it.
    param.iAlarmCondition = condition.isValid() ? condition.toInt() : 0;
    param.fAlertTemperature = static_cast<float>(numberOf(m_ui->m_pLineEditAlarmThreshold));
    param.fAlarmTemperature = static_cast<float>(numberOf(m_ui->m_pLineEditAlarmTemp));
    const auto kept = m_mapRuleParams.find(ruleId);
    if (roiDevice() && kept != m_mapRuleParams.end()) {
        // In the ROI states the form shows the channel's values: a loaded
        // rule keeps its own (zeros would be out of the device's range).
        param.fEmissivity = kept->second.fEmissivity;
        param.fDistance = kept->second.fDistance;
        param.bReflectiveEnable = kept->second.bReflectiveEnable;
        param.fReflectiveTemperature = kept->second.fReflectiveTemperature;
    } else {
        // Reached in the expert state, where these fields are the rule's own, and for a rule just
        // drawn on an ROI device, which starts with the channel's values.
        param.fEmissivity = static_cast<float>(numberOf(m_ui->m_pLineEditEmissivity));
        param.fDistance = static_cast<float>(numberOf(m_ui->m_pLineEditDistance));
        param.bReflectiveEnable = m_ui->m_pCheckEnableReflect->isChecked();
        param.fReflectiveTemperature = static_cast<float>(numberOf(m_ui->m_pLineEditReflectTemp));
    }
    return param;
}

void CTempConfigDialog::fillAlarmConditions(int regionType)
{
    // Without a list for points the device's lists are not used at all, and the eight entries
    // added by the constructor remain.
    if (m_ruleLimits.pointConditions.empty())
        return;
    const std::vector<std::string>& list = regionType == TEMP_RULE_REGION_POINT ? m_ruleLimits.pointConditions
        : regionType == TEMP_RULE_REGION_LINE                                  ? m_ruleLimits.lineConditions
                                                                               : m_ruleLimits.areaConditions;
    // Clearing and adding would raise index changes, running the range update and, while the field
    // signals are connected, a save from a half-built list.
    QSignalBlocker block(m_ui->m_pComboAlarmType);
    m_ui->m_pComboAlarmType->clear();
    // Entries follow the device's order, and names missing from kConditions are left out. A list
    // of lowestLess and highestGreater gives codes 3 and 0, so readers must use the item data and
    // not the index.
    for (const std::string& name : list) {
        for (int code = 0; code < kConditionCount; ++code) {
            if (name == kConditions[code].capability)
                m_ui->m_pComboAlarmType->addItem(tr(kConditions[code].key), code);
        }
    }
}

void CTempConfigDialog::onSaveCurrentTempConfig()
{
    // With an invalid number the tooltip appears and the rule keeps its last good values in the
    // map.
    if (!checkNumbers())
        return;
    // The entry may be missing although an id is set: after a delete or a clear m_iCurrentRuleId
    // can still name the removed rule, and this test keeps it from coming back.
    const auto it = m_mapRuleParams.find(m_iCurrentRuleId);
    if (m_iCurrentRuleId == 0 || it == m_mapRuleParams.end())
        return;
    it->second = makeRuleParam(m_iCurrentRuleId, false);
}

bool CTempConfigDialog::checkNumbers()
{
    QLineEdit* fields[] = {m_ui->m_pLineEditAlarmThreshold, m_ui->m_pLineEditAlarmTemp, m_ui->m_pLineEditEmissivity,
        m_ui->m_pLineEditDistance, m_ui->m_pLineEditReflectTemp};
    for (QLineEdit* field : fields) {
        // The reflection temperature needs the extra test because enableRuleFields enables it in
        // the normal state too, where it is hidden and the operator could not correct it.
        if (!field->isEnabled() || (field == m_ui->m_pLineEditReflectTemp && field->isHidden()))
            continue;
        if (field->text().isEmpty()) {
            Glimmet::CToolTip::ShowAtField(field, tr("CannotBeEmpty"));
            return false;
        }
        const auto* range = qobject_cast<const QDoubleValidator*>(field->validator());
        const double value = numberOf(field);
        // Both ends are allowed: with a range of -20 to 550, 550 passes and 550.1 is refused. The
        // range is the one set last by applyRanges or onReInitAlarmValidator.
        if (range && (value < range->bottom() || value > range->top())) {
            Glimmet::CToolTip::ShowAtField(
                field, tr("TheInputRangeIs") + QString("[%1-%2]").arg(range->bottom()).arg(range->top()));
            return false;
        }
    }
    return true;
}

// Checks the names first, then the number of shapes. A bad name does not end the function, so a
// count above its limit is reported as well; either one makes the result false.
bool CTempConfigDialog::checkRules()
{
    bool ok = true;
    QSet<QString> seen;
    for (const auto& rule : m_mapRuleParams) {
        // Compared as Unicode text, the form in which the operator sees the name. Of two equal
        // names the later one in the map is reported.
        const QString name = Glimmet::ConvertToUnicode(QByteArray::fromStdString(rule.second.strName));
        const char* fault = name.isEmpty() ? QT_TR_NOOP("TheNameIsRequired")
            : seen.contains(name)          ? QT_TR_NOOP("NameAlreadyExists")
                                           : nullptr;
        seen.insert(name);
        if (!fault)
            continue;
        // Selects the rule on the tile and shows its values, so that the tooltip stands beside the
        // name it is about.
        m_pPlayWindow->SelectTempRule(rule.first);
        onShowTempConfig(rule.first);
        Glimmet::CToolTip::ShowAtField(m_ui->m_pLineEditRuleName, tr(fault));
        ok = false;
        break;
    }
    struct Limit {
        int kind;
        int max;
        const char* key;
    };
    // Kinds 1, 2 and 3 are points, lines and areas, as the limits beside them show. The limit
    // itself is allowed: with a maximum of 10, ten points pass and eleven are refused.
    const Limit limits[] = {
        {1, m_ruleLimits.iMaxPoints, QT_TR_NOOP("TheDotRuleExceedsTheafiyFUMI")},
        {2, m_ruleLimits.iMaxLines, QT_TR_NOOP("TheLineRuleExceedsThcXHpfvVf")},
        {3, m_ruleLimits.iMaxAreas, QT_TR_NOOP("PolygonRuleOutOfLimivADkuEeD")},
    };
    for (const Limit& limit : limits) {
        if (m_pPlayWindow->CountTempRules(limit.kind) > limit.max) {
            Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
                tr(limit.key), m_pParent, false, false, false, false);
            return false;
        }
    }
    return ok;
}

void CTempConfigDialog::connectFieldSignals()
{
    // A filled list means the signals are already connected. Without this test a second call would
    // connect them twice, and each edit would be saved twice.
    if (!m_fieldConnections.isEmpty())
        return;
    // The edit fields save when editing ends, so setText does not trigger them. The combo and the
    // checkbox also react to changes made by code, which is why each method that fills the form
    // disconnects first.
    auto save = [this] { onSaveCurrentTempConfig(); };
    m_fieldConnections << connect(m_ui->m_pLineEditRuleName, &QLineEdit::editingFinished, this, save);
    for (Glimmet::CUnitLineEdit* edit : {m_ui->m_pLineEditAlarmThreshold, m_ui->m_pLineEditAlarmTemp,
             m_ui->m_pLineEditDistance, m_ui->m_pLineEditReflectTemp})
        m_fieldConnections << connect(edit, &Glimmet::CUnitLineEdit::SignalEditingFinished, this, save);
    m_fieldConnections << connect(m_ui->m_pLineEditEmissivity, &QLineEdit::editingFinished, this, save);
    m_fieldConnections << connect(
        m_ui->m_pComboAlarmType, qOverload<int>(&QComboBox::currentIndexChanged), this, save);
    m_fieldConnections << connect(m_ui->m_pCheckEnableReflect, &QCheckBox::stateChanged, this, save);
}

// Undoes just the connections noted by connectFieldSignals. Calls do not nest: one connect after
// several disconnects restores them all.
void CTempConfigDialog::disconnectFieldSignals()
{
    for (const QMetaObject::Connection& c : m_fieldConnections)
        disconnect(c);
    m_fieldConnections.clear();
}

void CTempConfigDialog::onShowTempConfig(int iID)
{
    // The form still holds the previous rule here, so it must be saved before the id changes;
    // afterwards its values would go to the wrong rule.
    if (m_iCurrentRuleId != 0)
        onSaveCurrentTempConfig();
    m_iCurrentRuleId = iID;
    if (iID == 0) {
        // Nothing is selected any more, so rule fields are locked. A device in normal mode keeps
        // them open, as they show the channel's values there.
        if ((!m_ui->m_pComboBoxMode->isHidden() && expertChosen()) || roiDevice())
            enableRuleFields(false);
        return;
    }
    const auto it = m_mapRuleParams.find(iID);
    if (it != m_mapRuleParams.end()) {
        showRuleParam(it->second);
        enableRuleFields(true);
        return;
    }
    // An id the map does not know is a rule just drawn on the tile. Its shape decides which
    // conditions are offered.
    TempRuleInfo info;
    m_pPlayWindow->GetTempRule(iID, info);
    fillAlarmConditions(regionOfShape(info.iShapeType));
    // The reset comes before makeRuleParam, which reads the form: a new rule starts with
    // thresholds of 0 and, outside ROI devices, emissivity 0.95 and distance 1. On an ROI device
    // the channel's values must stay.
    if (roiDevice())
        resetRuleFields();
    else
        resetAllFields();
    const TempRuleParam param = makeRuleParam(iID, true);
    m_mapRuleParams[iID] = param;
    showRuleParam(param);
    enableRuleFields(true);
}

// Follows a deletion made on the tile, so just the map and the form are changed here. The device
// keeps the rule until confirm.
void CTempConfigDialog::onDeleteTempConfig(int iID)
{
    m_mapRuleParams.erase(iID);
    if (!roiDevice())
        resetAllFields();
    enableRuleFields(false);
}

// These six set the tile's draw mode and nothing else. The map follows later, through the tile's
// select and delete signals.
void CTempConfigDialog::onClickBtnSelect() { m_pPlayWindow->SetTempRuleDrawType(DrawSelect); }
void CTempConfigDialog::onClickBtnPoint() { m_pPlayWindow->SetTempRuleDrawType(DrawPoint); }
void CTempConfigDialog::onClickBtnLine() { m_pPlayWindow->SetTempRuleDrawType(DrawLine); }
void CTempConfigDialog::onClickBtnRect() { m_pPlayWindow->SetTempRuleDrawType(DrawRect); }
void CTempConfigDialog::onClickBtnPolygon() { m_pPlayWindow->SetTempRuleDrawType(DrawPolygon); }
void CTempConfigDialog::onClickBtnDelete() { m_pPlayWindow->SetTempRuleDrawType(DrawDelete); }

void CTempConfigDialog::onClickBtnClear()
{
    // Tile and map are emptied together. The device is not touched yet, but a confirm in a rule
    // state then hands setRules an empty map.
    m_pPlayWindow->ClearTempRules();
    m_mapRuleParams.clear();
    if (!roiDevice())
        resetAllFields();
    enableRuleFields(false);
}

void CTempConfigDialog::onCallPreset(int iPresetNo)
{
    // Each preset has its own rules, so loading them replaces the map, and edits to the previous
    // preset that were not confirmed are gone.
    m_iPreset = iPresetNo;
    loadRules();
}

// Saving a position does not reload. The rules now in the editor stay, and confirm writes them
// under this number.
void CTempConfigDialog::onSetPreset(int iPresetNo) { m_iPreset = iPresetNo; }

// Opens the panel in two steps. From closed, Down is disabled, so the first click shows the frame;
// the second hides the scroll area, disables Up and turns the PTZ control on.
void CTempConfigDialog::onPTZUp()
{
    if (m_ui->m_pBtnDown->isEnabled()) {
        m_ui->m_pScrollArea->hide();
        m_ui->m_pBtnUp->setEnabled(false);
        ensurePtzAbilities();
        m_pPTZControlWnd->setPTZEnabled(true);
        m_ui->m_pLabelPTZ->setFocus();
    } else {
        m_ui->m_pBtnDown->setEnabled(true);
        ensurePtzAbilities();
        m_ui->m_pFramePTZ->show();
    }
}

// Takes one step back each time: from fully open, recognised by the disabled Up button, to half
// open with the PTZ control off, and from there to closed.
void CTempConfigDialog::onPTZDown()
{
    if (m_ui->m_pBtnUp->isEnabled()) {
        m_ui->m_pBtnDown->setEnabled(false);
        m_ui->m_pFramePTZ->hide();
    } else {
        m_ui->m_pBtnUp->setEnabled(true);
        m_pPTZControlWnd->setPTZEnabled(false);
        m_ui->m_pScrollArea->show();
    }
}

void CTempConfigDialog::ensurePtzAbilities()
{
    orvo7731::ICamera* cam = m_pPTZControlWnd->GetValidCamera();
    // A true result leads on to the query of the device; on false there is nothing left to do.
    if (!cam || !m_pPTZControlWnd->getAbilityFromCache(cam))
        return;
    Glimmet::CShadeFrame* shade = nullptr;
    if (QWidget* window = Glimmet::GetIndependentWindow(this)) {
        shade = new Glimmet::CShadeFrame(window);
        shade->showShade();
    }
    Glimmet::CChaseDialog chase(this, QStringLiteral(":/Orvo7731/Dialog/Images/Public/Control/Dialog/Loading.gif"),
        generic(kProcessing), false);
    QFutureWatcher<void> watcher;
    // Connected before setFuture, so the finished signal cannot be missed, even when the query
    // ends at once.
    connect(&watcher, &QFutureWatcher<void>::finished, &chase, &Glimmet::CChaseDialog::OnImmediatelyStopChase);
    watcher.setFuture(QtConcurrent::run(m_pPTZControlWnd, &CPTZControlWnd::getAbilityFromDevice, cam));
    // The query runs on a worker thread while this modal dialog keeps the window alive. A query
    // that has already ended needs no dialog.
    if (!watcher.isFinished())
        chase.exec();
    // The dialog can end before the query does. The worker still uses the PTZ window and the
    // camera, so it must be done before this method returns.
    watcher.waitForFinished();
    if (shade) {
        shade->hideShade();
        delete shade;
    }
}

void CTempConfigDialog::onClickBtnConfig()
{
    CCheckedEncodeGroupModel model;
    // Gives null both for an unknown id and for an element that is not a camera.
    auto* cam = dynamic_cast<orvo7731::ICamera*>(model.FindElementByElementID(m_strCameraGuid));
    if (!cam)
        return;
    // Remote configuration needs the device's configuration right, as from
    // the main view.
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    if (!permissions
        || !permissions->verityResPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncDeviceParamCfg, cam->GetDeviceID(), this, 1))
        return;
    if (!cam->IsOnline()) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("TheDeviceIsOffline"), m_pParent, false, false, false, false);
        return;
    }
    if (Dorvane::CRemoteConfigController* controller = Dorvane::CRemoteConfigController::Instance())
        controller->ShowWebRemoteConfig(Dorvane::RemoteConfigInfo::OfCamera(*cam), this);
}

void CTempConfigDialog::showError(const QString& title) const
{
    const Base::Error::ErrorCode error = Base::Error::GetLastError();
    // No recorded error means nothing to show, so a caller may report a failure without testing
    // this first.
    if (error.code == 0)
        return;
    orvo7731::ICamera* cam = camera();
    const QString name = cam ? QString::fromStdString(cam->GetName()) : QString();
    // {2, 3}: the device is not logged in; the table's text of that pair
    // speaks of user types.
    const QString text = error.module == 2 && error.code == 3
        ? tr("TheDeviceIsOffline")
        : Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(error.module, error.code);
    Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(text, name, title, m_pParent);
}

void CTempConfigDialog::showOutcome(bool ok) const
{
    if (ok)
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            generic(kSaveSuccess), m_pParent, false, false, false, false);
    else
        showError(generic(kSaveFailed));
}

// Writes the mode number that onUpdateLiveViewState reads back: 0 normal, 1 expert, 2 ROI on, 3
// ROI off. A missing camera counts as a failure, and confirm stops before it writes any values.
bool CTempConfigDialog::writeMode(int mode) const
{
    orvo7731::ICamera* cam = camera();
    if (cam && CHighTempConfigDevCotrl::Instance().setROIMode(cam->GetDeviceUserID(), cam->GetChannelNo(), mode))
        return true;
    showError(generic(kSaveFailed));
    return false;
}

// Sends the form's channel-wide values in one call and reports the outcome itself. Callers pass
// false in the normal state, where the reflective fields are hidden.
bool CTempConfigDialog::writeBasicParams(bool withReflective)
{
    orvo7731::ICamera* cam = camera();
    if (!cam)
        return false;
    ThermometryBasicParam basic;
    basic.fEmissivity = static_cast<float>(numberOf(m_ui->m_pLineEditEmissivity));
    basic.fDistance = static_cast<float>(numberOf(m_ui->m_pLineEditDistance));
    basic.fAlertTemperature = static_cast<float>(numberOf(m_ui->m_pLineEditAlarmThreshold));
    basic.fAlarmTemperature = static_cast<float>(numberOf(m_ui->m_pLineEditAlarmTemp));
    if (withReflective) {
        basic.bReflectiveEnable = m_ui->m_pCheckEnableReflect->isChecked();
        basic.fReflectiveTemperature = static_cast<float>(numberOf(m_ui->m_pLineEditReflectTemp));
    } else {
        // The normal state does not edit the reflective pair: the device's
        // own goes back, as it is now (a failed read writes nothing).
        ThermometryBasicParam device;
        if (!CHighTempConfigDevCotrl::Instance().getBasicParams(cam->GetDeviceUserID(), cam->GetChannelNo(), device)) {
            showOutcome(false);
            return false;
        }
        basic.bReflectiveEnable = device.bReflectiveEnable;
        basic.fReflectiveTemperature = device.fReflectiveTemperature;
    }
    const bool ok = CHighTempConfigDevCotrl::Instance().setBasicParams(cam->GetDeviceUserID(), cam->GetChannelNo(), basic);
    showOutcome(ok);
    return ok;
}

void CTempConfigDialog::onClickBtnConfirm()
{
    orvo7731::ICamera* cam = camera();
    // The numbers are checked before anything is sent, so a bad field leaves the device unchanged,
    // its mode included.
    if (!cam || !checkNumbers())
        return;
    const int login = cam->GetDeviceUserID();
    const int channel = cam->GetChannelNo();
    bool ok = false;
    // The writes follow the state the editor is in. An ROI device reporting
    // mode 0 or 1 is edited in the normal or expert state; choosing the ROI
    // writes by the switch alone would drop those edits.
    const State state = m_state;
    if (!deviceStateRead(state))
        return;
    if (state == StateExpert || state == StateNormal) {
        if (state == StateExpert) {
            // Puts the form into the map first, since a change in the field that still has the
            // focus may not have been saved yet.
            onSaveCurrentTempConfig();
            // Names and counts are checked before the mode is written, so that invalid rules do
            // not leave the device switched to a mode without its new rules.
            if (!checkRules() || !writeMode(1))
                return;
            ok = CHighTempConfigDevCotrl::Instance().setRules(login, channel, m_iPreset, m_mapRuleParams);
            showOutcome(ok);
        } else {
            if (!writeMode(0))
                return;
            ok = writeBasicParams(false);
        }
    } else if (state == StateRoiOn) {
        onSaveCurrentTempConfig();
        if (!checkRules() || !writeMode(2))
            return;
        const bool rules = CHighTempConfigDevCotrl::Instance().setRules(login, channel, m_iPreset, m_mapRuleParams);
        showOutcome(rules);
        // A failed rule write does not keep the channel's values from the device.
        const bool basic = writeBasicParams(true);
        ok = rules && basic;
    } else {
        // What remains is ROI-off, because deviceStateRead has already turned StateNone away.
        if (!writeMode(3))
            return;
        ok = writeBasicParams(true);
    }
    // Only a confirmation that wrote everything ends the edit; else the
    // dialog stays open with the edits and the error shown.
    if (ok)
        finishEditing();
}

bool CTempConfigDialog::deviceStateRead(State state) const
{
    // Every value a state writes must have come from the device first: the
    // form's defaults would overwrite the device's own settings.
    switch (state) {
    case StateNormal:
    case StateRoiOff:
        return m_bBasicRead;
    case StateExpert:
        return m_bRulesRead;
    case StateRoiOn:
        return m_bBasicRead && m_bRulesRead;
    case StateNone:
        break;
    }
    // StateNone ends here, for example when confirm is pressed before the stream has started.
    return false;
}

// The rule edit is ended while the stream still runs, then the stream is stopped and the dialog
// closes. Cancel keeps the same order.
void CTempConfigDialog::finishEditing()
{
    m_pPlayWindow->StopTempRuleEdit();
    m_pPlayWindow->StopPreview();
    accept();
}

// Nothing is written: the edits live in the map and on the tile, and loadCameraConfig clears the
// map before the next use.
void CTempConfigDialog::onClickBtnCancel()
{
    m_pPlayWindow->StopTempRuleEdit();
    m_pPlayWindow->StopPreview();
    reject();
}

// The close button takes the same path as Cancel, so the stream does not go on behind a closed
// dialog.
void CTempConfigDialog::OnDlgClose() { onClickBtnCancel(); }

} // namespace clientframework
