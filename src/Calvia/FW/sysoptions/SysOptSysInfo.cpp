/*
 * Shows the general settings, checks and saves them, and estimates the disk space that the two
 * saving intervals cost. An interval is one number in the configuration but several fields on the
 * page: Load splits it, and tempInterval and pyrometerInterval join it again for IsModified,
 * Validate and Save. Leaving a field fills blanks with 0 and refreshes the hint line, and a change
 * to the pyrometer's minutes or seconds also governs its milliseconds field. Save does no range
 * check of its own, so Validate has to run first.
 */
#include "src/Calvia/FW/sysoptions/SysOptSysInfo.h"

#include <QtGui/QPixmap>

#include <easylogging++.h>

#include "platform/Glimmet/IntValidator.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/WidgetMaximizeManager.h"
#include "src/Calvia/FW/logical/DeviceSdkHelper.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/sysoptions/SysOptCombo.h"
#include "ui_CSysOptWidget.h"

namespace clientframework {

namespace {

// Both limits equal one hour, in the unit of the interval they bound.
constexpr int kMaxTempSeconds = 3600;
constexpr int kMaxPyrometerMs = 3600000;

int number(const QLineEdit* edit)
{
    // An empty field counts as 0.
    return edit->text().toInt();
}

// Makes the field show the 0 that number() already counts for it.
void setZeroWhenEmpty(QLineEdit* edit)
{
    if (edit->text().isEmpty())
        edit->setText(QStringLiteral("0"));
}

} // namespace

CSysOptSysInfo::CSysOptSysInfo(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner)
    : CBaseSysOpt(ui, owner)
{
    m_pUi->m_pLineEditTempSaveIntevalM->setSuffixText(tr("Minutes"));
    m_pUi->m_pLineEditTempSaveInteval->setSuffixText(tr("Seconds"));
    connect(m_pUi->m_pLineEditTempSaveInteval, &Glimmet::CValidateLineEdit::SignalFocusOut, this,
        &CSysOptSysInfo::onTempSaveIntevalEditingFinished);
    connect(m_pUi->m_pLineEditTempSaveIntevalM, &Glimmet::CValidateLineEdit::SignalFocusOut, this,
        &CSysOptSysInfo::onTempSaveIntevalEditingFinished);
    m_pUi->m_pLineEditHighTempSaveIntevalMin->setSuffixText(tr("Minutes"));
    m_pUi->m_pLineEditHighTempSaveIntevalS->setSuffixText(tr("Seconds"));
    m_pUi->m_pLineEditHighTempSaveIntevalMS->setSuffixText(tr("MillisecondName"));
    // The casts give the list elements one common type, which the braced list needs in order to be
    // deduced. All three fields share a slot because they form a single interval.
    for (Glimmet::CValidateLineEdit* edit : {static_cast<Glimmet::CValidateLineEdit*>(m_pUi->m_pLineEditHighTempSaveIntevalMin),
             static_cast<Glimmet::CValidateLineEdit*>(m_pUi->m_pLineEditHighTempSaveIntevalS),
             static_cast<Glimmet::CValidateLineEdit*>(m_pUi->m_pLineEditHighTempSaveIntevalMS)})
        connect(edit, &Glimmet::CValidateLineEdit::SignalFocusOut, this,
            &CSysOptSysInfo::onPyrometerTempSaveIntevalEditingFinished);
    // These two react to every text change, not just to leaving the field, as they decide whether
    // milliseconds may be entered. Texts set by Load and RestoreDefault reach the slot as well.
    connect(m_pUi->m_pLineEditHighTempSaveIntevalMin, &Glimmet::CValidateLineEdit::SignalTextChanged, this,
        &CSysOptSysInfo::onUpdatePyrometerTempSaveIntevalEditingState);
    connect(m_pUi->m_pLineEditHighTempSaveIntevalS, &Glimmet::CValidateLineEdit::SignalTextChanged, this,
        &CSysOptSysInfo::onUpdatePyrometerTempSaveIntevalEditingState);
    const QPixmap tip(QStringLiteral(":/ClientFramework/System/Images/System/System/Tip_nor.svg"));
    m_pUi->m_pTipIconLabel->setPixmap(tip);
    m_pUi->m_pTipIconLabelHigh->setPixmap(tip);
    // The validators bound single fields only. 60 minutes with 59 seconds passes both and gives
    // 3659 seconds, which is why Validate checks the sum.
    m_pUi->m_pLineEditTempSaveInteval->setValidator(new Glimmet::CIntValidator(0, 59, this));
    m_pUi->m_pLineEditTempSaveIntevalM->setValidator(new Glimmet::CIntValidator(0, 60, this));
    m_pUi->m_pLineEditHighTempSaveIntevalMin->setValidator(new Glimmet::CIntValidator(0, 60, this));
    m_pUi->m_pLineEditHighTempSaveIntevalS->setValidator(new Glimmet::CIntValidator(0, 59, this));
    m_pUi->m_pLineEditHighTempSaveIntevalMS->setValidator(new Glimmet::CIntValidator(0, 999, this));
}

// Runs from both Load and RestoreDefault, so each combo is cleared first to avoid doubled items.
// Clearing also loses the selection, so callers have to select a value afterwards. The item data,
// not the text, is what gets stored.
void CSysOptSysInfo::fillCombos()
{
    m_pUi->m_pCmbMaximization->clear();
    m_pUi->m_pCmbMaximization->addItem(tr("Maximize"), 0);
    m_pUi->m_pCmbMaximization->addItem(tr("FullScreenMaximum"), 1);
    m_pUi->m_pCmbDataRemainTime->clear();
    // The retention codes run from the longest period to the shortest: 0 is two years and 4 is one
    // month.
    m_pUi->m_pCmbDataRemainTime->addItem(QStringLiteral("2") + tr("Year"), 0);
    m_pUi->m_pCmbDataRemainTime->addItem(QStringLiteral("1") + tr("Year"), 1);
    m_pUi->m_pCmbDataRemainTime->addItem(tr("6Months"), 2);
    m_pUi->m_pCmbDataRemainTime->addItem(tr("MonthsDGxcJdGw"), 3);
    m_pUi->m_pCmbDataRemainTime->addItem(tr("OneMonth"), 4);
    m_pUi->m_pCmbNetPerformance->clear();
    m_pUi->m_pCmbNetPerformance->addItem(tr("Best"), 0);
    m_pUi->m_pCmbNetPerformance->addItem(tr("Better"), 1);
    m_pUi->m_pCmbNetPerformance->addItem(tr("Normal"), 2);
    m_pUi->m_pCmbTempUnit->clear();
    m_pUi->m_pCmbTempUnit->addItem(tr("CIquFpdCl"), 0);
    m_pUi->m_pCmbTempUnit->addItem(tr("DegreesFahrenheitlIhrczCprZa"), 1);
    m_pUi->m_pCmbTempUnit->addItem(tr("KelvinKIVkWAcJKgFbyePT"), 2);
}

// Without a configuration it returns false and leaves m_bLoaded untouched, so a page not loaded
// yet is tried again on its next visit.
bool CSysOptSysInfo::Load()
{
    LOG(INFO) << "CSysOptSysInfo::Load().";
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    fillCombos();
    sysopt::selectByData(m_pUi->m_pCmbMaximization, cfg->getApplicationMaximizationType());
    sysopt::selectByData(m_pUi->m_pCmbDataRemainTime, cfg->getLogRetentionTime());
    m_pUi->m_pEnableTempSaveCheckBox->setChecked(cfg->isEnableTempSave());
    const int s = cfg->getTempDataSaveInterval();
    // 90 seconds is shown as 1 minute and 30 seconds.
    m_pUi->m_pLineEditTempSaveInteval->setText(QString::number(s % 60));
    m_pUi->m_pLineEditTempSaveIntevalM->setText(QString::number(s / 60));
    updateTempSpaceTip(s);
    const int m = cfg->getPyrometerTempSaveInterval();
    // 61500 ms splits into 500 ms, 1 s and 1 min.
    m_pUi->m_pLineEditHighTempSaveIntevalMS->setText(QString::number(m % 1000));
    m_pUi->m_pLineEditHighTempSaveIntevalS->setText(QString::number((m / 1000) % 60));
    m_pUi->m_pLineEditHighTempSaveIntevalMin->setText(QString::number((m / 1000) / 60));
    // Filling minutes and seconds re-runs the milliseconds rule: the stored
    // value is shown as it stands.
    m_pUi->m_pLineEditHighTempSaveIntevalMS->setText(QString::number(m % 1000));
    updatePyrometerSpaceTip(m);
    sysopt::selectByData(m_pUi->m_pCmbNetPerformance, cfg->getNetworkPerformance());
    sysopt::selectByData(m_pUi->m_pCmbTempUnit, cfg->getServiceTempUnit());
    // Set last, so the page counts as loaded only once every field is filled. The option widget
    // then skips Load on later visits.
    m_bLoaded = true;
    return true;
}

// Joins the two fields into seconds: 1 minute and 30 seconds give 90.
int CSysOptSysInfo::tempInterval() const
{
    return number(m_pUi->m_pLineEditTempSaveIntevalM) * 60 + number(m_pUi->m_pLineEditTempSaveInteval);
}

// Joins the three fields into milliseconds. With every field at its maximum the sum is 3659999,
// well within an int.
int CSysOptSysInfo::pyrometerInterval() const
{
    return number(m_pUi->m_pLineEditHighTempSaveIntevalMin) * 60000 + number(m_pUi->m_pLineEditHighTempSaveIntevalS) * 1000
           + number(m_pUi->m_pLineEditHighTempSaveIntevalMS);
}

bool CSysOptSysInfo::IsModified()
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    return sysopt::differs(m_pUi->m_pCmbDataRemainTime, cfg->getLogRetentionTime())
           || m_pUi->m_pEnableTempSaveCheckBox->isChecked() != cfg->isEnableTempSave()
           || tempInterval() != cfg->getTempDataSaveInterval()
           || pyrometerInterval() != cfg->getPyrometerTempSaveInterval()
           || sysopt::differs(m_pUi->m_pCmbMaximization, cfg->getApplicationMaximizationType())
           || sysopt::differs(m_pUi->m_pCmbNetPerformance, cfg->getNetworkPerformance())
           || sysopt::differs(m_pUi->m_pCmbTempUnit, cfg->getTempUnit());
}

// Shows the tip at the field's top left corner. The bounds are in the unit of the whole interval,
// not of the field it points to.
void CSysOptSysInfo::showRangeTip(QWidget* field, int top)
{
    Glimmet::CToolTip::ShowText(field->mapToGlobal(QPoint(0, 0)), tr("From%1To%2").arg(1).arg(top));
}

// Stops at the first bad interval, so one tip is shown at a time. Both lower bounds are 1, which
// rejects an interval whose fields are all 0.
bool CSysOptSysInfo::Validate()
{
    const int s = tempInterval();
    if (s < 1 || s > kMaxTempSeconds) {
        showRangeTip(m_pUi->m_pLineEditTempSaveIntevalM, kMaxTempSeconds);
        return false;
    }
    const int m = pyrometerInterval();
    if (m < 1 || m > kMaxPyrometerMs) {
        showRangeTip(m_pUi->m_pLineEditHighTempSaveIntevalMin, kMaxPyrometerMs);
        return false;
    }
    return true;
}

bool CSysOptSysInfo::Save(SaveResult& result)
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    const int t = sysopt::valueOr(m_pUi->m_pCmbMaximization, cfg->getApplicationMaximizationType());
    cfg->setApplicationMaximizationType(t);
    // The mode is applied to the running program at once; any code other than 1 counts as 0.
    Glimmet::CWidgetMaximizeManager::Instance()->SetWidgetMaximizeMode(t == 1 ? 1 : 0);
    if (sysopt::differs(m_pUi->m_pCmbDataRemainTime, cfg->getLogRetentionTime()))
        cfg->setLogRetentionTime(m_pUi->m_pCmbDataRemainTime->currentData().toInt());
    if (m_pUi->m_pEnableTempSaveCheckBox->isChecked() != cfg->isEnableTempSave())
        cfg->setEnableTempSave(m_pUi->m_pEnableTempSaveCheckBox->isChecked());
    const int s = tempInterval();
    // The hint line is refreshed only when the interval really changes.
    if (s != cfg->getTempDataSaveInterval()) {
        cfg->setTempDataSaveInterval(s);
        updateTempSpaceTip(s);
    }
    const int m = pyrometerInterval();
    if (m != cfg->getPyrometerTempSaveInterval()) {
        cfg->setPyrometerTempSaveInterval(m);
        updatePyrometerSpaceTip(m);
    }
    // The new level is stored and also handed to setDeviceConnectTime, and only when it differs
    // from the stored one.
    if (sysopt::differs(m_pUi->m_pCmbNetPerformance, cfg->getNetworkPerformance())) {
        const int n = m_pUi->m_pCmbNetPerformance->currentData().toInt();
        cfg->setNetworkPerformance(n);
        setDeviceConnectTime(n);
    }
    if (sysopt::differs(m_pUi->m_pCmbTempUnit, cfg->getTempUnit())) {
        cfg->setTempUnit(m_pUi->m_pCmbTempUnit->currentData().toInt());
        // Makes savePage add the reboot notice to its success message.
        result.needReboot = true;
    }
    result.code = 1;
    commit(cfg, &result);
    return true;
}

// Sets each field together with its stored value, then commits without a SaveResult, so no outcome
// is reported through one.
bool CSysOptSysInfo::RestoreDefault()
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    fillCombos();
    sysopt::selectByData(m_pUi->m_pCmbMaximization, 0);
    cfg->setApplicationMaximizationType(0);
    Glimmet::CWidgetMaximizeManager::Instance()->SetWidgetMaximizeMode(0);
    sysopt::selectByData(m_pUi->m_pCmbDataRemainTime, 0);
    cfg->setLogRetentionTime(0);
    m_pUi->m_pEnableTempSaveCheckBox->setChecked(false);
    cfg->setEnableTempSave(false);
    // The fields 1 minute and 0 seconds match the 60 seconds stored just below.
    m_pUi->m_pLineEditTempSaveInteval->setText(QStringLiteral("0"));
    m_pUi->m_pLineEditTempSaveIntevalM->setText(QStringLiteral("1"));
    cfg->setTempDataSaveInterval(60);
    updateTempSpaceTip(60);
    // The order does no harm to the milliseconds: while seconds or minutes are still nonzero the
    // slot puts 0 here, and once both have become 0 it puts 5 back, the default wanted.
    m_pUi->m_pLineEditHighTempSaveIntevalMS->setText(QStringLiteral("5"));
    m_pUi->m_pLineEditHighTempSaveIntevalS->setText(QStringLiteral("0"));
    m_pUi->m_pLineEditHighTempSaveIntevalMin->setText(QStringLiteral("0"));
    cfg->setPyrometerTempSaveInterval(5);
    updatePyrometerSpaceTip(5);
    sysopt::selectByData(m_pUi->m_pCmbNetPerformance, 0);
    cfg->setNetworkPerformance(0);
    sysopt::selectByData(m_pUi->m_pCmbTempUnit, 0);
    cfg->setTempUnit(0);
    return commit(cfg, nullptr);
}

// An interval out of range leaves the hint as it was.
void CSysOptSysInfo::onTempSaveIntevalEditingFinished()
{
    setZeroWhenEmpty(m_pUi->m_pLineEditTempSaveInteval);
    setZeroWhenEmpty(m_pUi->m_pLineEditTempSaveIntevalM);
    const int s = tempInterval();
    if (s >= 1 && s <= kMaxTempSeconds)
        updateTempSpaceTip(s);
}

// Blank fields are filled before the sum is taken, so the fields show the numbers it is made of.
// Out of range, the tip appears and the hint stays unchanged.
void CSysOptSysInfo::onPyrometerTempSaveIntevalEditingFinished()
{
    setZeroWhenEmpty(m_pUi->m_pLineEditHighTempSaveIntevalMin);
    setZeroWhenEmpty(m_pUi->m_pLineEditHighTempSaveIntevalS);
    setZeroWhenEmpty(m_pUi->m_pLineEditHighTempSaveIntevalMS);
    const int m = pyrometerInterval();
    if (m >= 1 && m <= kMaxPyrometerMs)
        updatePyrometerSpaceTip(m);
    else
        showRangeTip(m_pUi->m_pLineEditHighTempSaveIntevalMin, kMaxPyrometerMs);
}

// Milliseconds count only for intervals under one second. As soon as minutes or seconds are
// nonzero the field is zeroed and locked; when both are 0 again it is unlocked with 5, since 0
// would make the whole interval invalid.
void CSysOptSysInfo::onUpdatePyrometerTempSaveIntevalEditingState()
{
    QLineEdit* ms = m_pUi->m_pLineEditHighTempSaveIntevalMS;
    if (number(m_pUi->m_pLineEditHighTempSaveIntevalMin) != 0 || number(m_pUi->m_pLineEditHighTempSaveIntevalS) != 0) {
        ms->setText(QStringLiteral("0"));
        ms->setEnabled(false);
    } else {
        ms->setEnabled(true);
        ms->setText(QStringLiteral("5"));
    }
}

// Needs at least 1 second. The first term follows the interval only above 60 seconds and stays at
// its 60-second value below that. For 60 seconds, q is 0.17578125 and the sum is 0.1758 + 0.1758 +
// 0.0029, about 0.35 MB.
float CSysOptSysInfo::tempSpaceEstimate(int seconds)
{
    const float q = static_cast<float>(10.546875 / seconds);
    float sum = seconds > 60 ? q : 0.17578125f;
    sum += q;
    sum += 0.0029296875f;
    return sum;
}

// Needs at least 1 ms. The first, third and fourth terms stop growing below 10, 1000 and 60000 ms;
// each constant equals q at its threshold, so the estimate has no jump there. For 5 ms, q is
// 2109.375 and the sum is 1054.6875 + 2109.375 + 10.546875 + 0.1758 + 0.0029, about 3174.8 MB.
float CSysOptSysInfo::pyrometerSpaceEstimate(int milliseconds)
{
    const float q = static_cast<float>(10546.875 / milliseconds);
    float sum = milliseconds <= 10 ? 1054.6875f : q;
    sum += q;
    sum += milliseconds <= 1000 ? 10.546875f : q;
    sum += milliseconds > 60000 ? q : 0.17578125f;
    sum += 0.0029296875f;
    return sum;
}

// leadKey is an untranslated key; callers wrap it in QT_TR_NOOP because the translation tools
// can't collect a key that reaches tr through a variable. Estimates under 0.1 read "<0.1MB", as
// one decimal could otherwise show 0.0.
QString CSysOptSysInfo::spaceText(const char* leadKey, float estimate) const
{
    const QLocale locale;
    if (estimate >= 0.1f)
        return tr(leadKey) + QLatin1Char(' ') + locale.toString(static_cast<double>(estimate), 'f', 1)
               + QStringLiteral("MB") + QLatin1Char(' ') + tr("DiskSpaceOshkYwBcxF");
    return tr(leadKey) + QStringLiteral(" <") + locale.toString(0.1, 'f', 1) + QStringLiteral("MB") + QLatin1Char(' ')
           + tr("DiskSpaceOshkYwBcxF");
}

void CSysOptSysInfo::updateTempSpaceTip(int seconds)
{
    // An interval outside its range (0 only the service can supply) gives no estimate.
    if (seconds < 1 || seconds > kMaxTempSeconds) {
        m_pUi->m_pTipsLabel->clear();
        return;
    }
    m_pUi->m_pTipsLabel->setText(spaceText(QT_TR_NOOP("OneRuleOccupiesAboutRtvhkWCA"), tempSpaceEstimate(seconds)));
}

void CSysOptSysInfo::updatePyrometerSpaceTip(int milliseconds)
{
    // The lower bound also keeps the divisor in pyrometerSpaceEstimate above 0.
    if (milliseconds < 1 || milliseconds > kMaxPyrometerMs) {
        m_pUi->m_pTipsLabelHigh->clear();
        return;
    }
    m_pUi->m_pTipsLabelHigh->setText(
        spaceText(QT_TR_NOOP("ThermometerIsUsedName"), pyrometerSpaceEstimate(milliseconds)));
}

} // namespace clientframework
