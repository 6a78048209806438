/*
 * Shows an alarm's pictures in four panes, or switches to an information page when there are none
 * to show. showAlarm reads the row's roles, lets PlanAlarmPictures choose between codes, pictures
 * and nothing, and then lays out and loads the panes. Picture codes can arrive later through
 * onUrlUpdate, or a pane can report a failure through onPicError; both end in checkPictureCodes,
 * which may replace the pictures with a reason. m_bLayoutValid and m_bEnlarged together tell
 * whether the picture page is up, so the layout, information and double-click code must keep them
 * in step.
 */
#include "src/Calvia/FW/alarms/AlarmPicWidget.h"

#include <algorithm>

#include <QtCore/QDebug>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>

#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Glimmet/PushButton.h"
#include "src/Calvia/FW/alarms/AlarmPicturePictures.h"
#include "src/Calvia/FW/alarms/PictureWnd.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/utilities/AlarmPictureUtil.h"

#include "ui_AlarmPicWidget.h"

namespace clientframework {

namespace {

const QString kListSeparator = QStringLiteral("##");
const char kNoPictureIcon[] = ":/realTime/Images/RealTime/noPicture.svg";
const char kFailedIcon[] = ":/realTime/Images/RealTime/picFailed.svg";
const char kMaintainModule[] = "MaintanceAndManagement";
constexpr int kSystemParameterPage = 2;
const char kPictureStorageSubPage[] = "picStore";
constexpr int kPictureModule = 15;
constexpr int kPictureNotStored = 2906; // a pane asks the panel to look at the codes

// Empty parts are kept so that positions still match the panes: "a####b" gives "a", "" and "b". An
// empty text gives one empty entry, not an empty list.
QStringList splitList(const QString& text)
{
    return text.split(kListSeparator, Qt::KeepEmptyParts);
}

} // namespace

AlarmPicWidget::AlarmPicWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::AlarmPicWidget)
{
    // Registered before the form is set up and the first icon is loaded, since a resource path
    // resolves only after registration.
    InitAlarmPicturePictures();
    m_ui->setupUi(this);
    m_ui->widLink->hide();
    // Lifts any maximum width set by the form, which could otherwise cap the minimum that
    // fitLinkButton calculates.
    m_ui->btnLink->setMaximumWidth(QWIDGETSIZE_MAX);
    fitLinkButton();
    // The array order is the picture order: index 1 is the pane that keepSecondFree leaves empty.
    m_pPicWnds = { m_ui->widPic1, m_ui->widPic2, m_ui->widPic3, m_ui->widPic4 };
    for (PictureWnd* wnd : m_pPicWnds) {
        connect(wnd, &PictureWnd::signalPicDoubleClicked, this, &AlarmPicWidget::onPicWndDClicked);
        connect(wnd, &PictureWnd::signalPicError, this, &AlarmPicWidget::onPicError);
        wnd->setDownloadEnable(true);
    }
    connect(m_ui->btnLink, &QPushButton::clicked, this, &AlarmPicWidget::onBtnLinkCamera);
    showInfo(InfoState::NoPicture);
    m_ui->widTopSpace->hide();
    m_ui->widBottomSpace->hide();
    for (int row = 0; row < 4; ++row)
        m_ui->gridLayoutPic->setRowStretch(row, 0);
}

AlarmPicWidget::~AlarmPicWidget()
{
    // Frees only the form's pointer holder; the widgets are children of this panel and are deleted
    // by Qt.
    delete m_ui;
}

void AlarmPicWidget::bindAlarmModel(QObject* model)
{
    // The first CAlarmModel stays bound for good, so a repeated call cannot connect onUrlUpdate
    // twice. A model of another class is ignored here but still passed to the panes below.
    if (!m_pModel) {
        if (auto* alarms = qobject_cast<CAlarmModel*>(model)) {
            m_pModel = alarms;
            connect(alarms, &CAlarmModel::signalAlarmUrlUpdate, this, &AlarmPicWidget::onUrlUpdate);
        }
    }
    for (PictureWnd* wnd : m_pPicWnds)
        wnd->setAlarmModel(model);
}

void AlarmPicWidget::setAlarmIndex(const QModelIndex& index, bool keepSecondFree)
{
    m_bKeepSecondFree = keepSecondFree;
    showAlarm(index, keepSecondFree);
}

void AlarmPicWidget::setPopupAlarmIndex(const QModelIndex& index)
{
    showAlarm(index, false);
}

void AlarmPicWidget::showAlarm(const QModelIndex& index, bool keepSecondFree)
{
    // The counts are reset before the validity test, so an invalid index leaves no figures from
    // the previous alarm. Its GUID reads as empty too.
    m_iPicCount = 0;
    m_iRealPicCount = 0;
    m_strAlarmGuid = index.data(AlarmGuidRole).toString();
    if (!index.isValid()) {
        showInfo(InfoState::NoPicture);
        return;
    }
    m_strPicCodes = index.data(AlarmPictureCodesRole).toString();
    const PicturePlan plan = PlanAlarmPictures(index.data(AlarmImageGuidsRole).toString(),
        index.data(AlarmPictureUrlsRole).toString(), m_strPicCodes, keepSecondFree);
    m_bImageIdsAreGuids = plan.idsAreGuids;
    m_iRealPicCount = plan.realCount;
    // Checked before showPictures: once the codes are complete, the panel explains the failure
    // instead of loading panes.
    if (plan.checkCodes) {
        checkPictureCodes();
        return;
    }
    if (!plan.showPictures) {
        showInfo(InfoState::NoPicture);
        return;
    }
    m_iPicCount = plan.count;
    layoutPictures(m_iPicCount, keepSecondFree);
    m_ui->stackedWidget->setCurrentWidget(m_ui->widgetPic);
    // All four panes get a call, with empty strings past the end of a list. With the second pane
    // free, images A and B arrive as A, "", B, so B loads into the third pane.
    for (int i = 0; i < kMaxPictures; ++i) {
        const QString image = i < plan.images.size() ? plan.images.at(i) : QString();
        const QString url = i < plan.urls.size() ? plan.urls.at(i) : QString();
        m_pPicWnds.at(static_cast<std::size_t>(i))->loadPicture(image.toStdString(), url.toStdString());
    }
}

void AlarmPicWidget::showPictureUrls(const QString& urls)
{
    if (urls.isEmpty()) {
        showInfo(InfoState::NoPicture);
        return;
    }
    // Addresses of a log record: no alarm of the real-time list.
    m_strAlarmGuid.clear();
    m_strPicCodes.clear();
    // Makes onUrlUpdate ignore later pushes, while the cleared codes make checkPictureCodes return
    // at once, so these addresses are not replaced by an alarm's failure text.
    m_bImageIdsAreGuids = false;
    const QStringList entries = splitList(urls);
    // Five addresses still fill four panes; the fifth is not loaded.
    m_iPicCount = std::min(static_cast<int>(entries.size()), kMaxPictures);
    m_iRealPicCount = m_iPicCount;
    layoutPictures(m_iPicCount, m_bKeepSecondFree);
    m_ui->stackedWidget->setCurrentWidget(m_ui->widgetPic);
    for (int i = 0; i < kMaxPictures; ++i) {
        const QString url = i < entries.size() ? entries.at(i) : QString();
        m_pPicWnds.at(static_cast<std::size_t>(i))->loadPicture(std::string(), url.toStdString());
    }
}

void AlarmPicWidget::clearPictures()
{
    showInfo(InfoState::NoPicture);
}

void AlarmPicWidget::setToolBarEnabled(bool enabled)
{
    for (PictureWnd* wnd : m_pPicWnds)
        wnd->setDownloadEnable(enabled);
}

void AlarmPicWidget::layoutPictures(int n, bool keepSecondFree)
{
    if (n > kMaxPictures)
        n = kMaxPictures;
    if (n < 1)
        n = 1;
    // Cleared before the early return, so a new alarm never starts out marked as enlarged.
    m_bEnlarged = false;
    // Skips the work when nothing changed. Enlarging and showInfo both clear m_bLayoutValid, which
    // forces a full pass here and brings hidden panes back.
    if (n == m_iShowCount && m_bLayoutValid && keepSecondFree == m_bLayoutKeepsSecondFree)
        return;
    m_bLayoutValid = true;
    m_bLayoutKeepsSecondFree = keepSecondFree;
    m_iShowCount = n;
    for (int i = 0; i < kMaxPictures; ++i)
        m_pPicWnds.at(static_cast<std::size_t>(i))->setVisible(i < n);
    // Runs after the visibility loop, which has just shown the second pane when n is 2 or more.
    // For n = 3 the first and third panes remain, and column 0 takes the spare width.
    if (keepSecondFree) {
        m_ui->widPic2->hide();
        m_ui->gridLayoutPic->setColumnStretch(0, 1);
        m_ui->gridLayoutPic->setColumnStretch(1, 0);
    } else {
        m_ui->gridLayoutPic->setColumnStretch(0, 0);
        m_ui->gridLayoutPic->setColumnStretch(1, 0);
    }
}

void AlarmPicWidget::fitLinkButton()
{
    // The designed width, or wider where the translated text needs more: a
    // cut text names no setting.
    constexpr int kLinkButtonWidth = 120;
    // The size hint depends on the style's font and padding, which are applied by polishing. A
    // hint of 90 keeps 120, and one of 150 widens the button to 150.
    m_ui->btnLink->ensurePolished();
    m_ui->btnLink->setMinimumWidth(std::max(kLinkButtonWidth, m_ui->btnLink->sizeHint().width()));
}

void AlarmPicWidget::showInfo(InfoState state, const QString& text)
{
    m_infoState = state;
    switch (state) {
    case InfoState::NoPicture:
    case InfoState::Failed: {
        const bool failed = state == InfoState::Failed;
        m_ui->widLink->hide();
        m_ui->labelPic->show();
        m_ui->labelPic->setPixmap(QPixmap(QLatin1String(failed ? kFailedIcon : kNoPictureIcon)));
        m_ui->labelTip->setText(failed ? tr("FailedToGetThePicture") + text : tr("NoPicture"));
        break;
    }
    case InfoState::StorageHint0:
    case InfoState::StorageHint1:
        fitLinkButton();
        m_ui->widLink->show();
        m_ui->labelPic->hide();
        m_ui->labelTip->setText(state == InfoState::StorageHint0 ? tr("PleaseSetThePictureStorageFirst")
                                                                 : tr("SetupStoragePlanFirst"));
        break;
    }
    m_ui->stackedWidget->setCurrentWidget(m_ui->widgetInfo);
    // The next layoutPictures call must not take its shortcut, and onUrlUpdate must see that no
    // pictures are on screen.
    m_bLayoutValid = false;
    // No picture is enlarged on this page: a late picture code of the alarm
    // must not switch it.
    m_bEnlarged = false;
}

void AlarmPicWidget::onUrlUpdate(AlarmPicture stru)
{
    // An enlarged picture has m_bLayoutValid false although the picture page is up, hence the
    // second flag. Ids beginning with "0" also end the handling here.
    if (!m_bImageIdsAreGuids || !(m_bLayoutValid || m_bEnlarged) || !m_pModel)
        return;
    if (QString::fromStdString(stru.alarmGuid) != m_strAlarmGuid)
        return;
    const QModelIndex index = m_pModel->findAlarmIndex(m_strAlarmGuid);
    if (!index.isValid())
        return;
    // The whole list is read again because the push carries one code, while the check needs those
    // of all the alarm's own pictures.
    m_strPicCodes = index.data(AlarmPictureCodesRole).toString();
    if (IsPictureIdListComplete(m_strPicCodes, m_iRealPicCount))
        checkPictureCodes();
}

void AlarmPicWidget::onPicError(int iErrFir, int iErrSec)
{
    if (iErrFir == kPictureModule && iErrSec == kPictureNotStored)
        checkPictureCodes();
}

void AlarmPicWidget::checkPictureCodes()
{
    // Without codes there is nothing to explain, so the current page stays.
    if (m_strPicCodes.isEmpty())
        return;
    Base::Error::ErrorCode last;
    const InfoState state = DecidePictureCodes(m_strPicCodes, last);
    if (state != InfoState::Failed) {
        showInfo(state);
        return;
    }
    // The text comes from the last code in the list, which DecidePictureCodes leaves in `last`
    // when no storage hint applies.
    showInfo(InfoState::Failed, Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(last.module, last.code));
    qCritical().noquote() << "AlarmPicWidget::setAlarmIndex failed,AlarmGUID:" + m_strAlarmGuid + ",error:"
            + m_strPicCodes;
}

// Toggles between one picture and the grid. It has to run as a slot of a pane's signal: without a
// sender, the loop would hide all four panes. The signal at the end is sent even when a single
// picture leaves the layout untouched.
void AlarmPicWidget::onPicWndDClicked()
{
    if (m_bEnlarged) {
        // Lays the grid out again in full: the layout was marked stale.
        layoutPictures(m_iShowCount, m_bLayoutKeepsSecondFree);
    } else if (m_iShowCount > 1) {
        for (PictureWnd* wnd : m_pPicWnds) {
            if (wnd != sender())
                wnd->hide();
        }
        m_bLayoutValid = false;
        m_bEnlarged = true;
    }
    emit signalPicWndDClicked();
}

void AlarmPicWidget::onBtnLinkCamera()
{
    CMainWindowManager* manager = CMainWindowManager::Instance();
    manager->openFrame(QLatin1String(kMaintainModule), QString());
    manager->switchMaintainPage(QLatin1String(kMaintainModule), QString(), kSystemParameterPage,
        kPictureStorageSubPage);
}

bool AlarmPicWidget::isShowingPicturesForTesting() const
{
    return m_ui->stackedWidget->currentWidget() == m_ui->widgetPic;
}

QString AlarmPicWidget::tipTextForTesting() const
{
    return m_ui->labelTip->text();
}

bool AlarmPicWidget::linkVisibleForTesting() const
{
    // Tests the widget's own hidden flag, so the answer is right even while the panel itself is
    // not on screen.
    return !m_ui->widLink->isHidden();
}

} // namespace clientframework
