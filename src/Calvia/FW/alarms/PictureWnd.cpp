/*
 * Shows one alarm picture in a pane and keeps its encoded bytes for redrawing and saving. A load
 * records the identity asked for, then shows a text, waits for a model notification or starts a
 * pool worker, whose result arrives through takeDownload and counts only while it still matches
 * that identity. showText empties the bytes, so a later resize cannot bring an old picture back
 * over a text. The error pair is also state: onUrlUpdate acts only while it says that the pane
 * waits for a URL.
 */
#include "src/Calvia/FW/alarms/PictureWnd.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QFileDialog>

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "platform/Base/CodePage.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Glimmet/FileDialogs.h"
#include "platform/Glimmet/Label.h"
#include "platform/Glimmet/ToolButton.h"
#include "src/Calvia/FW/alarms/AlarmPictureFile.h"
#include "src/Calvia/FW/alarms/AlarmPicturePictures.h"
#include "src/Calvia/FW/alarms/ThreadDownloadPic.h"
#include "src/Calvia/FW/utilities/AlarmPictureUtil.h"

#include "ui_PictureWnd.h"

namespace clientframework {

namespace {

const char kSuccessCode[] = "0-0";
constexpr int kSaveButtonSide = 24;
// With a button side of 24 this leaves a gap of 32 - 24 = 8 pixels on the right, the same as at
// the top.
constexpr int kSaveButtonRightOffset = 32; // from the pane's right edge
constexpr int kSaveButtonTop = 8;
const char kSaveIcon[] = ":/AlarmLog/Images/AlarmLog/Download.svg";
const char kUndecodableCopy[] = "PictureWnd.jpg";
constexpr int kPictureSavedLogType = 7000;

QString errorText(int module, int code)
{
    return Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(module, code);
}

} // namespace

PictureWnd::PictureWnd(QWidget* parent, bool bCanDownload)
    : QFrame(parent)
    , m_ui(new Ui::PictureWnd)
    , m_bCanDownload(bCanDownload)
{
    InitAlarmPicturePictures();
    m_ui->setupUi(this);
    m_pLabel = m_ui->m_pLabelAlarmPicture;
    connect(m_pLabel, &Glimmet::CLabel::SignalDoubleClicked, this, &PictureWnd::signalPicDoubleClicked);
    connect(m_pLabel, &Glimmet::CLabel::SignalMouseClicked, this, &PictureWnd::signalClicked);
}

// The Ui object is no QObject and has to be deleted by hand; the label and the save button are
// child widgets, which Qt deletes with the pane.
PictureWnd::~PictureWnd()
{
    // A running worker keeps running and finds this pane gone.
    delete m_ui;
}

void PictureWnd::loadPicture(const std::string& guid, const std::string& url)
{
    m_iErrFirst = 0;
    m_iErrSec = 0;
    // The decision compares against the URL of the previous load, so m_strURL and m_strGUID may be
    // replaced only after it.
    const LoadAction action = DecidePictureLoad(guid, url, m_strURL);
    if (action == LoadAction::Unchanged)
        return;
    m_strURL = url;
    m_strGUID = guid;
    switch (action) {
    case LoadAction::ShowCode:
        showErrorCode(url);
        return;
    case LoadAction::Clear:
        showText(QString());
        return;
    default:
        break;
    }
    showText(tr("Downloading"));
    if (action == LoadAction::WaitForUrl) {
        // This pair is the waiting mark that onUrlUpdate tests. It is set here without
        // signalPicError, because waiting is not reported as a failure, and the next loadPicture
        // clears it.
        m_iErrFirst = kPaneErrorModule;
        m_iErrSec = kWaitingForUrl;
        return;
    }
    // The identity must be in the worker before start(), since the pool thread reads it without a
    // lock and takeDownload later compares it with the pane's.
    auto* worker = new ThreadDownloadPic(this);
    worker->m_strGUID = guid;
    worker->m_strURL = url;
    worker->start();
}

void PictureWnd::setAlarmModel(QObject* model)
{
    auto* alarms = qobject_cast<CAlarmModel*>(model);
    // The stored model serves as the mark that a connection exists: a second call is ignored, so
    // one notification is not handled twice. An object of another type leaves the pane open for a
    // later model.
    if (m_pAlarmModel || !alarms)
        return;
    m_pAlarmModel = model;
    connect(alarms, &CAlarmModel::signalAlarmUrlUpdate, this, &PictureWnd::onUrlUpdate);
}

void PictureWnd::setDownloadEnable(bool enable)
{
    m_bCanDownload = enable;
}

void PictureWnd::setFolderDialogForTesting(std::function<QString(QWidget*)> dialog)
{
    m_folderDialog = std::move(dialog);
}

void PictureWnd::onDownloadFinish(int iErrFirst, int iErrSec)
{
    // sender() is set only while a signal is being delivered to this slot, so a plain call does
    // nothing.
    if (auto* worker = qobject_cast<ThreadDownloadPic*>(sender()))
        takeDownload(*worker, iErrFirst, iErrSec);
}

void PictureWnd::takeDownload(const ThreadDownloadPic& worker, int iErrFirst, int iErrSec)
{
    // Both parts must match. If the pane has moved from picture A to B while A was being fetched,
    // A's late bytes end here, and B's worker still delivers its own result.
    if (worker.m_strGUID != m_strGUID || worker.m_strURL != m_strURL) {
        // The result of an earlier picture of this pane.
        qDebug().noquote() << "strGUID:" << QString::fromStdString(worker.m_strGUID)
                           << "m_strGUID:" << QString::fromStdString(m_strGUID)
                           << "strURL" << QString::fromStdString(worker.m_strURL)
                           << "m_strURL" << QString::fromStdString(m_strURL);
        return;
    }
    // Stored before the error check because showPicture reads the member; on a failure showFailure
    // empties it again through showText.
    m_strPicData = worker.m_strPicData;
    if (iErrSec == 0) {
        if (showPicture())
            return;
        if (m_strPicData.empty())
            qInfo() << "onDownloadFinish::pic empty";
        iErrFirst = kPaneErrorModule;
        iErrSec = kNotAPicture;
    }
    showFailure(iErrFirst, iErrSec);
}

// Decodes the kept bytes and fits them to the label's present size. False means that there are no
// bytes or that they are no picture; takeDownload turns this into an error, while resizeEvent
// ignores it.
bool PictureWnd::showPicture()
{
    if (m_strPicData.empty())
        return false;
    QPixmap pixmap;
    if (!pixmap.loadFromData(reinterpret_cast<const uchar*>(m_strPicData.data()),
            static_cast<uint>(m_strPicData.size()))) {
        // Kept for diagnosis: what the service sent in place of a picture.
        SaveTextToLogPath(QLatin1String(kUndecodableCopy), m_strPicData);
        return false;
    }
    // An invalid size still counts as success: the bytes decoded, and resizeEvent calls this
    // method again once the label has another size.
    const QSize size = FitPictureSize(pixmap.size(), m_pLabel->size());
    if (size.isValid())
        m_pLabel->setPixmap(pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else
        m_pLabel->setPixmap(QPixmap()); // drawn on the next resize
    // The button is made once, with the first decoded picture while saving is enabled, and reused
    // afterwards. It starts hidden, as mouseMoveEvent decides when it shows.
    if (!m_pBtnDownload && m_bCanDownload) {
        m_pBtnDownload = new Glimmet::CToolButton(this);
        m_pBtnDownload->setIcon(QIcon(QIcon(QLatin1String(kSaveIcon)).pixmap(kSaveButtonSide, kSaveButtonSide)));
        m_pBtnDownload->setIconSize(QSize(kSaveButtonSide, kSaveButtonSide));
        m_pBtnDownload->setFixedSize(kSaveButtonSide, kSaveButtonSide);
        m_pBtnDownload->move(width() - kSaveButtonRightOffset, kSaveButtonTop);
        m_pBtnDownload->setStyleSheet(QStringLiteral("border:none;"));
        m_pBtnDownload->hide();
        connect(m_pBtnDownload, &QToolButton::clicked, this, &PictureWnd::onDownloadPic);
    }
    return true;
}

// Every text goes through here, so the bytes and the save button vanish together with the picture.
// The error pair is left alone; callers set it themselves.
void PictureWnd::showText(const QString& text)
{
    m_pLabel->clear();
    m_pLabel->setText(text);
    m_strPicData.clear();
    hideSaveButton();
}

void PictureWnd::hideSaveButton()
{
    if (m_pBtnDownload)
        m_pBtnDownload->hide();
}

// An empty code and "0-0" both mean that there is no error to tell, and the pane then goes blank.
void PictureWnd::showErrorCode(const std::string& code)
{
    QString text;
    if (!code.empty() && code != kSuccessCode) {
        const Base::Error::ErrorCode pair = protocol::Str2ErrorCode(code);
        text = errorText(pair.module, pair.code);
    }
    showText(text);
}

void PictureWnd::showFailure(int iErrFirst, int iErrSec)
{
    showText(tr("FailedToGetThePicture") + errorText(iErrFirst, iErrSec));
    // Stored before the signal, so a slot connected to it already reads the new pair from the
    // pane.
    m_iErrFirst = iErrFirst;
    m_iErrSec = iErrSec;
    emit signalPicError(iErrFirst, iErrSec);
}

void PictureWnd::onUrlUpdate(AlarmPicture stru)
{
    if (m_iErrFirst != kPaneErrorModule || m_iErrSec != kWaitingForUrl)
        return;
    // The first two characters of the pane's GUID are not part of the notification's: "2xABC"
    // matches "ABC". The length test comes first because compare() throws when the start lies past
    // the end, and two characters alone would match an empty GUID.
    if (m_strGUID.size() <= 2 || m_strGUID.compare(2, std::string::npos, stru.guid) != 0)
        return;
    qDebug().noquote() << "PictureWnd::onUrlUpdate" << QString::fromStdString(m_strGUID);
    // A result code is shown as text. Otherwise the load goes on with an empty GUID, so a worker
    // started for it has no kind digit and fetches by the URL alone.
    if (!stru.code.empty() && stru.code != kSuccessCode)
        showErrorCode(stru.code);
    else
        loadPicture(std::string(), stru.url);
}

void PictureWnd::onDownloadPic()
{
    // A copy, because the folder dialog runs its own event loop: a new load may empty or replace
    // m_strPicData while the operator is still choosing.
    const std::string bytes = m_strPicData;
    if (bytes.empty())
        return;
    const QString folder = m_folderDialog ? m_folderDialog(this)
                                          : Glimmet::CFileDialogs::GetExistingDirectory(this, tr("SelectFilePath"),
                                                QString(),
                                                QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    const QString path = QDir::toNativeSeparators(
        folder + QLatin1Char('/') + PictureSaveFileName(QDateTime::currentDateTime(), bytes));
    const std::string local = Base::UTF8ToLocal(path.toUtf8().toStdString());
    // The service's bytes as they are, whatever format they hold.
    if (SaveDataToFile(bytes.data(), static_cast<quint32>(bytes.size()), local.c_str(), local.c_str())) {
        Dorvane::CLocalLogManager::Instance().writeOtherLog(kPictureSavedLogType);
        return;
    }
    // Read directly after the failed save, before another call can replace the last error.
    const Base::Error::ErrorCode error = Base::Error::GetLastError();
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
        tr("DownloadingAlarmPictureFailed") + tr("ErrorCode%1").arg(error.code), this, false, false, false, false);
}

void PictureWnd::mouseMoveEvent(QMouseEvent* event)
{
    // Without bytes there is nothing to save, so hovering does not bring the button back over a
    // text.
    if (m_pBtnDownload && m_bCanDownload && !m_strPicData.empty())
        m_pBtnDownload->setVisible(m_pBtnDownload->geometry().contains(event->pos()));
    QFrame::mouseMoveEvent(event);
}

void PictureWnd::resizeEvent(QResizeEvent* event)
{
    // Each resize scales afresh from the kept bytes, not from the pixmap on the label, so repeated
    // resizing does not blur the picture further.
    QFrame::resizeEvent(event);
    showPicture();
    if (m_pBtnDownload)
        m_pBtnDownload->move(width() - kSaveButtonRightOffset, kSaveButtonTop);
}

} // namespace clientframework
