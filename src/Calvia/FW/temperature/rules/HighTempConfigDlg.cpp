/*
 * Fills a form from one device's parameter record, lets the operator edit it and writes the whole
 * record back on confirm. loadTempParams fetches a copy, parks it in m_load under m_loadMutex, and
 * applyLoadResult moves it into m_params and the widgets on the GUI thread. m_params keeps
 * temperatures in Celsius, while the inputs show them in the unit of iTempUnit; m_shownTemps
 * remembers what each input first showed, so that untouched values lose nothing. Confirm runs in a
 * fixed order: right, checks, copying of the inputs into m_params, then one setTempParam call.
 */
#include "src/Calvia/FW/temperature/rules/HighTempConfigDlg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtCore/QThread>
#include <QtGui/QIntValidator>
#include <QtWidgets/QPushButton>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/alarms/PublicLiveViewPlugin.h"
#include "src/Calvia/FW/resources/CustomDoubleValidator.h"
#include "src/Calvia/FW/temperature/rules/HighTempConfigComCotrl.h"
#include "src/Calvia/FW/temperature/rules/ui_HighTempConfigDlg.h"
#include "src/Calvia/FW/utilities/TempUnitConverter.h"
#include "src/Calvia/FW/utilities/TempUnitSign.h"

namespace clientframework {

namespace {

// These bounds feed both the validators set in initUi and the checks run on confirm, so a change
// here moves both together.
constexpr float kEmissivityMin = 0.1F;
constexpr float kEmissivityMax = 1.1F;
constexpr float kSlopeMin = 0.85F;
constexpr float kSlopeMax = 1.15F;
constexpr int kResponseTimeMin = 1;
constexpr int kResponseTimeMax = 10000;
constexpr int kSignalMin = 0;
constexpr int kSignalMax = 95;

// Texts of the generic context, shared with the other pages.
const char* const kSaveSuccess = QT_TRANSLATE_NOOP("QObject", "SaveSuccess");
const char* const kSaveFailed = QT_TRANSLATE_NOOP("QObject", "SaveFailed");

// The context must stay "QObject", the one named in the QT_TRANSLATE_NOOP marks above; under
// another context the lookup finds no translation and returns the key itself.
QString generic(const char* key) { return QCoreApplication::translate("QObject", key); }

// A bound of a range message: six significant digits, trailing zeros gone.
QString boundText(double value) { return QString::number(value, 'g', 6); }

// Reads with a point as decimal sign, the form in which QString::number wrote the texts of these
// inputs. A text that is no number gives 0.
double cNumber(const QLineEdit* edit) { return QLocale::c().toDouble(edit->text()); }

// The parent owns the validator, so the callers pass the input it serves and need not delete it.
CustomDoubleValidator* makeValidator(double bottom, double top, int decimals, QObject* parent)
{
    auto* validator = new CustomDoubleValidator(bottom, top, decimals, parent);
    // Standard notation refuses exponents, so an entry such as 1e2 cannot be typed in place of
    // 100.
    validator->setNotation(QDoubleValidator::StandardNotation);
    return validator;
}

} // namespace

// The order matters: setupUi creates the widgets, the table of temperature inputs is filled from
// them, initUi fills the combos, and the signals are connected last so that filling the combos
// does not run the slots and alter m_params.
CHighTempConfigDlg::CHighTempConfigDlg(const std::string& cameraGuid, QWidget* parent)
    : Glimmet::CBaseDialog(parent)
    , m_ui(std::make_unique<Ui::HighTempConfigDlg>())
    , m_pParent(parent)
    , m_pController(new CHighTempConfigComCotrl(parent))
    , m_pLiveViewPlugin(new CPublicLiveViewPlugin())
    , m_strCameraGuid(cameraGuid)
{
    // Stands until a load replaces the record. It lies above kSignalMax, so checkInputs refuses it
    // if it is shown and left unchanged.
    m_params.iTwoCsignalAttenuation = 100;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("HighTempConfigDlg"));
    m_ui->setupUi(GetSetUpUiWidget());
    resize(924, 547);
    // The index of each input is used again by the value list in showTempParams and by the onSave
    // slots: upper limit 0, lower limit 1, then start and end of output 1 and of output 2. Change
    // the order in all three places or values land in the wrong field.
    m_temperatureEdits[0] = m_ui->upperLimitAlarmLineEdit;
    m_temperatureEdits[1] = m_ui->lowerLimitAlarmLineEdit;
    m_temperatureEdits[2] = m_ui->analogSpanStartIO1LineEdit;
    m_temperatureEdits[3] = m_ui->analogSpanEndIO1LineEdit;
    m_temperatureEdits[4] = m_ui->analogSpanStartIO2LineEdit;
    m_temperatureEdits[5] = m_ui->analogSpanEndIO2LineEdit;
    initUi();
    initConnections();
    // The device ID and name are copied here, so that loadTempParams can run on another thread
    // without touching the camera object. Without a camera m_bCameraFound stays false and a load
    // does nothing.
    if (orvo7731::ICamera* cam = camera()) {
        m_bCameraFound = true;
        m_strCameraDeviceId = cam->GetCameraInfo().strDeviceID;
        m_cameraName = QString::fromUtf8(cam->GetName().c_str());
    }
}

// Both objects are held by raw pointer and belong to the dialog, including a controller handed in
// through setControllerForTesting.
CHighTempConfigDlg::~CHighTempConfigDlg()
{
    delete m_pLiveViewPlugin;
    delete m_pController;
}

// The new controller must come from new and differ from the one held, which is deleted first. A
// null pointer is accepted: loading and confirming both test for it.
void CHighTempConfigDlg::setControllerForTesting(CHighTempConfigBaseCotrl* controller)
{
    delete m_pController;
    m_pController = controller;
}

// Needs the widgets of setupUi and a filled m_temperatureEdits, since it gives each of the six
// inputs a validator of its own.
void CHighTempConfigDlg::initUi()
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFixedSize(920, 547);
    SetCloseBtnVisible(true);
    QLabel* labels[] = {m_ui->emissivityLabel, m_ui->twoColorSlopeLabel, m_ui->tempUnitLabel, m_ui->reponseTimeLabel,
        m_ui->twoCsignalLabel, m_ui->upperLimitAlarmLabel, m_ui->lowerLimitAlarmLabel, m_ui->analogOutputIO1Label,
        m_ui->analogSpanStartIO1Label, m_ui->analogSpanEndIO1Label, m_ui->analogOutputIO2Label,
        m_ui->analogSpanStartIO2Label, m_ui->analogSpanEndIO2Label};
    for (QLabel* label : labels)
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_ui->twoCsignalLineEdit->setUnitText(QStringLiteral("%"));
    m_ui->reponseTimeLineEdit->setSuffixText(QStringLiteral("ms"));

    m_ui->twoCsignalLineEdit->setValidator(new QIntValidator(kSignalMin, kSignalMax, m_ui->twoCsignalLineEdit));
    m_ui->emissivityLineEdit->setValidator(
        makeValidator(kEmissivityMin, kEmissivityMax, 3, m_ui->emissivityLineEdit));
    m_ui->twoColorSlopeLineEdit->setValidator(makeValidator(kSlopeMin, kSlopeMax, 3, m_ui->twoColorSlopeLineEdit));
    m_ui->reponseTimeLineEdit->setValidator(
        new QIntValidator(kResponseTimeMin, kResponseTimeMax, m_ui->reponseTimeLineEdit));
    // The temperature validators get the device range when values are shown.
    for (Glimmet::CUnitLineEdit* edit : m_temperatureEdits)
        edit->setValidator(makeValidator(0, 0, 1, edit));

    // The texts are set by retranslate. Index and unit code are the same here, 0 for Celsius and 1
    // for Fahrenheit, and onTempUnitIndexChanged relies on that when it takes the index as the
    // unit.
    m_ui->tempUnitComBox->addItem(QString(), 0);
    m_ui->tempUnitComBox->addItem(QString(), 1);
    // The item data is the mode code stored in the record. Output 1 offers one mode and output 2
    // four, so code and index differ by one, and the slots read the data rather than the index.
    m_ui->analogOutputIO1ComBox->addItem(QStringLiteral("4~20mA"), 1);
    m_ui->analogOutputIO2ComBox->addItem(QStringLiteral("4~20mA"), 1);
    m_ui->analogOutputIO2ComBox->addItem(QStringLiteral("0~20mA"), 2);
    m_ui->analogOutputIO2ComBox->addItem(QStringLiteral("0~5V"), 3);
    m_ui->analogOutputIO2ComBox->addItem(QStringLiteral("0~10V"), 4);
    // Comes after the items are added, because setItemText on an index that does not exist has no
    // effect.
    retranslate();
    updateUnitTexts();
}

// Runs once from initUi and again on each language change. It replaces the unit names in place
// instead of refilling the combo, which keeps the selected unit and raises no index change.
void CHighTempConfigDlg::retranslate()
{
    // The form's own step empties the labels; their words are set here.
    m_ui->retranslateUi(GetSetUpUiWidget());
    SetTitle(tr("WechattestingparamName"));
    m_ui->emissivityLabel->setText(tr("Onecoloremissivity"));
    m_ui->tempUnitLabel->setText(tr("TechnologyName1"));
    m_ui->reponseTimeLabel->setText(tr("Ring timeName"));
    m_ui->twoCsignalLabel->setText(tr("Dual-coloringIsAllName"));
    m_ui->upperLimitAlarmLabel->setText(tr("Fix the burglaryName"));
    m_ui->lowerLimitAlarmLabel->setText(tr("Link Call the PoliceName"));
    m_ui->analogSpanStartIO1Label->setText(tr("The start of massprName"));
    m_ui->analogSpanStartIO2Label->setText(tr("The start of massprName"));
    m_ui->analogSpanEndIO1Label->setText(tr("The terminal value oName"));
    m_ui->analogSpanEndIO2Label->setText(tr("The terminal value oName"));
    m_ui->analogOutputIO1Label->setText(tr("I/O1:SimulatingMasName"));
    m_ui->analogOutputIO2Label->setText(tr("I/PO2SimulatesMassName"));
    m_ui->twoColorSlopeLabel->setText(tr("TheCoefficientOfTName"));
    m_ui->tempUnitComBox->setItemText(0, tr("DegreeC"));
    m_ui->tempUnitComBox->setItemText(1, tr("DegreeF"));
}

void CHighTempConfigDlg::initConnections()
{
    if (QPushButton* close = GetCloseBtn()) {
        // Removes whatever else was connected to the button's click, so that a click runs
        // OnDlgClose alone and the dialog is not closed twice.
        disconnect(close, &QPushButton::clicked, nullptr, nullptr);
        connect(close, &QPushButton::clicked, this, &CHighTempConfigDlg::OnDlgClose);
    }
    connect(m_ui->tempUnitComBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CHighTempConfigDlg::onTempUnitIndexChanged);
    connect(m_ui->analogOutputIO1ComBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CHighTempConfigDlg::onAnalogOutputIO1IndexChanged);
    connect(m_ui->analogOutputIO2ComBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CHighTempConfigDlg::onAnalogOutputIO2IndexChanged);
    connect(m_ui->m_pBtnCancel, &QPushButton::clicked, this, &CHighTempConfigDlg::onClickBtnCancel);
    connect(m_ui->m_pBtnConfirm, &QPushButton::clicked, this, &CHighTempConfigDlg::onClickBtnConfirm);
}

QString CHighTempConfigDlg::unitSymbol(int unit)
{
    return TempUnitSign(unit);
}

// Looks the camera up anew on each call instead of keeping the pointer, so callers must test for
// null each time.
orvo7731::ICamera* CHighTempConfigDlg::camera() const
{
    return m_strCameraGuid.empty() ? nullptr : m_pLiveViewPlugin->getCamera(m_strCameraGuid);
}

// --- Loading -------------------------------------------------------------

void CHighTempConfigDlg::loadTempParams()
{
    if (!m_bCameraFound || !m_pController)
        return;
    // The service works on a copy, so m_params, which the widgets' slots use on the GUI thread, is
    // not written from the reading thread.
    LoadResult result;
    result.params = m_params;
    result.ok = m_pController->getTempParam(result.params, m_strCameraDeviceId);
    // The last error is the reading thread's own; it travels with the result.
    if (!result.ok)
        result.error = Base::Error::GetLastError();
    result.pending = true;
    {
        // The lock covers the hand-over alone, not the service call, so the GUI thread does not
        // wait for the device here. A second load before the first is shown replaces it.
        const std::lock_guard<std::mutex> lock(m_loadMutex);
        m_load = result;
    }
    // On the GUI thread the result is shown at once. From another thread the call is queued to the
    // dialog's own thread, because widgets may be touched there only.
    if (QThread::currentThread() == thread())
        applyLoadResult();
    else
        QMetaObject::invokeMethod(this, [this] { applyLoadResult(); }, Qt::QueuedConnection);
}

int CHighTempConfigDlg::exec()
{
    // A call queued by loadTempParams may still wait in the event loop. Applying the result first
    // fills the form before it appears, and the queued call then finds nothing pending.
    applyLoadResult();
    return Glimmet::CBaseDialog::exec();
}

// May be called at any time on the GUI thread: the pending flag lets each result through once, so
// a late second call does not overwrite the operator's edits.
void CHighTempConfigDlg::applyLoadResult()
{
    LoadResult result;
    {
        const std::lock_guard<std::mutex> lock(m_loadMutex);
        if (!m_load.pending)
            return;
        // Copied out so that the lock is released before the widgets are filled and an error is
        // shown.
        result = m_load;
        m_load.pending = false;
    }
    // Confirm writes to this ID, and it is set nowhere else, so it stays empty until a load has
    // been applied.
    m_strDeviceId = m_strCameraDeviceId;
    m_params = result.params;
    if (!result.ok)
        showError(result.error, tr("LearningThermologsMsg"));
    // Also after a failure: the defaults, or what the reply held.
    showTempParams();
}

void CHighTempConfigDlg::showError(const Base::Error::ErrorCode& error, const QString& title) const
{
    // Code 0 means that no error was recorded, so there is nothing to tell the operator.
    if (error.code == 0)
        return;
    Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
        Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(error.module, error.code), m_cameraName, title,
        m_pParent);
}

void CHighTempConfigDlg::showTempParams()
{
    // Three decimals, as the service's thousandths: a value left alone is
    // written back unchanged.
    m_ui->emissivityLineEdit->setText(QString::number(static_cast<double>(m_params.fEmissivity), 'f', 3));
    m_ui->twoColorSlopeLineEdit->setText(QString::number(static_cast<double>(m_params.fTwoColorSlope), 'f', 3));
    // The unit is selected before the temperatures are filled in. A change of index runs
    // onTempUnitIndexChanged, which rewrites the inputs from their old content; the loop below
    // then puts the new record's values over that. A unit the combo lacks gives index -1, which
    // the slot ignores.
    m_ui->tempUnitComBox->setCurrentIndex(m_ui->tempUnitComBox->findData(m_params.iTempUnit));
    m_ui->reponseTimeLineEdit->setText(QString::number(m_params.iReponseTime));
    m_ui->twoCsignalLineEdit->setText(QString::number(m_params.iTwoCsignalAttenuation));
    // Same order as m_temperatureEdits.
    const float values[] = {m_params.fUpperLimitAlarm, m_params.fLowerLimitAlarm, m_params.fAnalogSpanStartIO1,
        m_params.fAnalogSpanEndIO1, m_params.fAnalogSpanStartIO2, m_params.fAnalogSpanEndIO2};
    for (int i = 0; i < 6; ++i)
        showTempValue(i, values[i]);
    m_ui->analogOutputIO1ComBox->setCurrentIndex(m_ui->analogOutputIO1ComBox->findData(m_params.iAnalogOutputModeIO1));
    m_ui->analogOutputIO2ComBox->setCurrentIndex(m_ui->analogOutputIO2ComBox->findData(m_params.iAnalogOutputModeIO2));
    updateUnitTexts();
}

// Shows one Celsius value in the record's unit and notes what was shown. With unit 1, a value of
// 20.04 becomes 68.072 and is displayed as 68.1, while the note keeps 20.04 for saveTemperature.
void CHighTempConfigDlg::showTempValue(int index, float celsius)
{
    Glimmet::CUnitLineEdit* edit = m_temperatureEdits[index];
    const int unit = m_params.iTempUnit;
    double value = celsius;
    double low = m_params.fLowerDeviceTemp;
    double high = m_params.fUpperDeviceTemp;
    if (unit != 0) {
        const CTempUnitConverter& converter = CTempUnitConverter::Instance();
        value = converter.convert(0, unit, value);
        low = converter.convert(0, unit, low);
        high = converter.convert(0, unit, high);
    }
    // QLineEdit hands its validator out as const, hence the cast; the range has to follow the
    // unit, since the device's limits are kept in Celsius.
    if (auto* validator = qobject_cast<CustomDoubleValidator*>(const_cast<QValidator*>(edit->validator())))
        validator->setRange(low, high, 1);
    edit->setUnitText(unitSymbol(unit));
    const QString text = QString::number(value, 'f', 1);
    edit->setText(text);
    // The text is noted exactly as set, because a later comparison with it decides whether the
    // operator has changed the input.
    m_shownTemps[index] = ShownTemp{true, text, celsius};
}

void CHighTempConfigDlg::updateUnitTexts()
{
    const QString symbol = unitSymbol(m_params.iTempUnit);
    for (Glimmet::CUnitLineEdit* edit : m_temperatureEdits)
        edit->setUnitText(symbol);
}

// Converts the device's Celsius limits into the unit now shown and gives them to all six
// validators. The texts themselves are not checked again here; that happens on confirm.
void CHighTempConfigDlg::updateTempRanges()
{
    const int unit = m_params.iTempUnit;
    double low = m_params.fLowerDeviceTemp;
    double high = m_params.fUpperDeviceTemp;
    if (unit != 0) {
        low = CTempUnitConverter::Instance().convert(0, unit, low);
        high = CTempUnitConverter::Instance().convert(0, unit, high);
    }
    for (Glimmet::CUnitLineEdit* edit : m_temperatureEdits) {
        if (auto* validator = qobject_cast<CustomDoubleValidator*>(const_cast<QValidator*>(edit->validator())))
            validator->setRange(low, high, 1);
    }
}

// --- Editing -------------------------------------------------------------

void CHighTempConfigDlg::onTempUnitIndexChanged(int iIndex)
{
    // No entry (a unit the combo does not offer): the unit stays as read.
    if (iIndex < 0)
        return;
    const CTempUnitConverter& converter = CTempUnitConverter::Instance();
    for (int i = 0; i < 6; ++i) {
        ShownTemp& shown = m_shownTemps[i];
        double value = cNumber(m_temperatureEdits[i]);
        // With 20.04 recorded, Fahrenheit shows 68.1. Going back from that text would give 20.06
        // and show 20.1; going back from the record shows 20.0 again.
        const bool leftAlone = shown.valid && m_temperatureEdits[i]->text() == shown.text;
        if (leftAlone) {
            // From the record's own value, so that switching back and forth
            // does not let the rounding of each text creep.
            value = iIndex == 0 ? shown.celsius : converter.convert(0, iIndex, shown.celsius);
        } else if (iIndex != m_params.iTempUnit) {
            // An edited text has no record behind it, so it is converted from the unit it was
            // typed in, which iTempUnit still holds at this point.
            value = converter.convert(m_params.iTempUnit, iIndex, value);
        }
        const QString text = QString::number(value, 'f', 1);
        m_temperatureEdits[i]->setText(text);
        // An untouched input notes its new text, so it still counts as untouched after the switch.
        // An edited one drops its note for good, so a text that later happens to match is not
        // mistaken for the device's value.
        if (leftAlone)
            shown.text = text;
        else
            shown.valid = false;
    }
    // Set after the loop, which needs the old unit, and before the two updates below, which need
    // the new one.
    m_params.iTempUnit = iIndex;
    updateUnitTexts();
    // While typing, the inputs take the device range in the unit they show.
    updateTempRanges();
}

void CHighTempConfigDlg::onAnalogOutputIO1IndexChanged(int iIndex)
{
    // A mode the combo does not offer stays as the device has it.
    if (iIndex >= 0)
        m_params.iAnalogOutputModeIO1 = m_ui->analogOutputIO1ComBox->itemData(iIndex).toInt();
}

void CHighTempConfigDlg::onAnalogOutputIO2IndexChanged(int iIndex)
{
    if (iIndex >= 0)
        m_params.iAnalogOutputModeIO2 = m_ui->analogOutputIO2ComBox->itemData(iIndex).toInt();
}

void CHighTempConfigDlg::saveTemperature(int index, float& field) const
{
    const ShownTemp& shown = m_shownTemps[index];
    const QLineEdit* edit = m_temperatureEdits[index];
    // A text left as shown keeps the device's value exactly (a Kelvin text
    // or a value in thousandths would otherwise come back changed).
    if (shown.valid && edit->text() == shown.text) {
        field = shown.celsius;
        return;
    }
    // The record is in Celsius whatever the form shows: an edited 212.0 under Fahrenheit is stored
    // as 100.
    double value = cNumber(edit);
    if (m_params.iTempUnit != 0)
        value = CTempUnitConverter::Instance().convert(m_params.iTempUnit, 0, value);
    field = static_cast<float>(value);
}

// The number in each of these slots is the input's place in m_temperatureEdits and must match the
// field named beside it.
void CHighTempConfigDlg::onSaveLowerLimitAlarmConfig() { saveTemperature(1, m_params.fLowerLimitAlarm); }

void CHighTempConfigDlg::onSaveUpperLimitAlarmConfig() { saveTemperature(0, m_params.fUpperLimitAlarm); }

void CHighTempConfigDlg::onSaveAnalogSpanStartIO1Config() { saveTemperature(2, m_params.fAnalogSpanStartIO1); }

void CHighTempConfigDlg::onSaveAnalogSpanEndIO1Config() { saveTemperature(3, m_params.fAnalogSpanEndIO1); }

void CHighTempConfigDlg::onSaveAnalogSpanStartIO2Config() { saveTemperature(4, m_params.fAnalogSpanStartIO2); }

void CHighTempConfigDlg::onSaveAnalogSpanEndIO2Config() { saveTemperature(5, m_params.fAnalogSpanEndIO2); }

void CHighTempConfigDlg::onSaveEmissivityConfig()
{
    m_params.fEmissivity = static_cast<float>(cNumber(m_ui->emissivityLineEdit));
}

void CHighTempConfigDlg::onSaveTwoColorSlopeConfig()
{
    m_params.fTwoColorSlope = static_cast<float>(cNumber(m_ui->twoColorSlopeLineEdit));
}

void CHighTempConfigDlg::onSaveTwoCsignalConfig()
{
    // Text that is no number gives 0. The slot does no range check of its own; on confirm,
    // checkInputs has run before it.
    m_params.iTwoCsignalAttenuation = m_ui->twoCsignalLineEdit->text().toInt(nullptr, 10);
}

void CHighTempConfigDlg::onSaveReponseTimeConfig()
{
    m_params.iReponseTime = m_ui->reponseTimeLineEdit->text().toInt(nullptr, 10);
}

// --- Checks and saving ---------------------------------------------------

bool CHighTempConfigDlg::checkDouble(QLineEdit* edit, float bottom, float top)
{
    // A disabled input cannot be corrected by the operator, so it must not block the save.
    if (!edit->isEnabled())
        return true;
    if (edit->text().isEmpty()) {
        Glimmet::CToolTip::ShowAtField(edit, tr("CannotBeEmpty"));
        return false;
    }
    // Compared as float, like the bounds. As a double, 0.1 would lie just below 0.1F and 1.15 just
    // above 1.15F, and both end values of the allowed ranges would be refused.
    const auto value = static_cast<float>(QLocale().toDouble(edit->text()));
    if (value < bottom || value > top) {
        Glimmet::CToolTip::ShowAtField(edit,
            tr("TheInputRangeIs")
                + QStringLiteral("[%1-%2]").arg(boundText(bottom), boundText(top)));
        return false;
    }
    return true;
}

bool CHighTempConfigDlg::checkInt(QLineEdit* edit, int bottom, int top)
{
    if (!edit->isEnabled())
        return true;
    if (edit->text().isEmpty()) {
        Glimmet::CToolTip::ShowAtField(edit, tr("CannotBeEmpty"));
        return false;
    }
    // A text that is no number counts as 0.
    const int value = QLocale().toInt(edit->text());
    if (value < bottom || value > top) {
        Glimmet::CToolTip::ShowAtField(edit,
            tr("TheInputRangeIs") + QStringLiteral("[%1-%2]").arg(boundText(bottom), boundText(top)));
        return false;
    }
    return true;
}

// Checks in the unit on screen, so that the bounds in the message match what the operator typed. A
// device range of 700 to 1800 is checked as 1292 to 3272 under Fahrenheit.
bool CHighTempConfigDlg::checkTemperature(QLineEdit* edit)
{
    double low = m_params.fLowerDeviceTemp;
    double high = m_params.fUpperDeviceTemp;
    if (m_params.iTempUnit != 0) {
        low = CTempUnitConverter::Instance().convert(0, m_params.iTempUnit, low);
        high = CTempUnitConverter::Instance().convert(0, m_params.iTempUnit, high);
    }
    return checkDouble(edit, static_cast<float>(low), static_cast<float>(high));
}

// Stops at the first input that fails, so one tooltip appears at a time.
bool CHighTempConfigDlg::checkInputs()
{
    if (!checkDouble(m_ui->emissivityLineEdit, kEmissivityMin, kEmissivityMax)
        || !checkDouble(m_ui->twoColorSlopeLineEdit, kSlopeMin, kSlopeMax)
        || !checkInt(m_ui->reponseTimeLineEdit, kResponseTimeMin, kResponseTimeMax)
        || !checkInt(m_ui->twoCsignalLineEdit, kSignalMin, kSignalMax))
        return false;
    for (Glimmet::CUnitLineEdit* edit : m_temperatureEdits) {
        if (!checkTemperature(edit))
            return false;
    }
    return true;
}

void CHighTempConfigDlg::onClickBtnConfirm()
{
    orvo7731::ICamera* cam = camera();
    if (!cam)
        return;
    // Writing the device's parameters needs its parameter right, as the
    // entries beside this one do; the notice says so and nothing is sent.
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    if (!permissions
        || !permissions->verityResPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncDeviceParamCfg, cam->GetDeviceID(), m_pParent, Dorvane::kShowNoPrivilegeNotice))
        return;
    // Comes before any onSave call, so a refused input leaves m_params as it was.
    if (!checkInputs())
        return;
    onSaveAnalogSpanStartIO1Config();
    onSaveAnalogSpanEndIO1Config();
    onSaveAnalogSpanStartIO2Config();
    onSaveAnalogSpanEndIO2Config();
    onSaveLowerLimitAlarmConfig();
    onSaveUpperLimitAlarmConfig();
    onSaveEmissivityConfig();
    onSaveTwoColorSlopeConfig();
    onSaveTwoCsignalConfig();
    onSaveReponseTimeConfig();
    // The whole record goes out in one call, with the fields the form does not edit as they were
    // read.
    if (m_pController && m_pController->setTempParam(m_strDeviceId, m_params)) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            generic(kSaveSuccess), m_pParent, false, false, false, false);
        accept();
        return;
    }
    // The dialog stays open with the operator's edits, so a second confirm
    // can save them.
    showError(Base::Error::GetLastError(), generic(kSaveFailed));
}

void CHighTempConfigDlg::OnDlgClose() { reject(); }

void CHighTempConfigDlg::onClickBtnCancel() { reject(); }

// Qt sends LanguageChange when a translator is installed or removed; the base class still gets the
// event afterwards.
void CHighTempConfigDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    Glimmet::CBaseDialog::changeEvent(event);
}

} // namespace clientframework
