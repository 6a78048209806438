/*
 * Plays the live video of one alarm's linked cameras in up to four tiles, or shows a no-video
 * page. setAlarmIndex is the way in: it splits the row's camera list into m_vecCameraGuid, lays
 * out the containers, then starts cameras or shows play buttons. Slot i of the tile, container and
 * resume arrays belongs to camera i of that list. Tiles are built on first need and kept for later
 * alarms. The preview timer is a hold that isAlarmSwitchAllowed reports; setAlarmIndex itself does
 * not check it, so the owner has to ask before an automatic switch.
 */
#include "src/Calvia/FW/alarms/AlarmPlayWidget.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtCore/QMetaType>
#include <QtCore/QTimer>
#include <QtCore/QVector>
#include <QtGui/QIcon>
#include <QtWidgets/QVBoxLayout>

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/alarms/AlarmViewPictures.h"
#include "src/Calvia/FW/alarms/PublicLiveViewPlugin.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"
#include "src/Calvia/FW/ptz/PlayWindowsPtzMgr.h"
#include "src/Calvia/FW/utilities/AlarmConfig.h"

#include "ui_AlarmPlayWidget.h"

namespace clientframework {

namespace {

// The linked camera GUIDs as one string joined by '#', in tile order.
constexpr int kRoleLinkedCameras = 264;
const char* const kNoVideoPicture = ":/realTime/Images/RealTime/noVideo.svg";
constexpr int kNoVideoPictureSize = 42;

} // namespace

AlarmPlayWidget::AlarmPlayWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::AlarmPlayWidget)
{
    InitAlarmViewPictures();
    m_ui->setupUi(this);
    m_pContainer[0] = m_ui->widVideo1;
    m_pContainer[1] = m_ui->widVideo2;
    m_pContainer[2] = m_ui->widVideo3;
    m_pContainer[3] = m_ui->widVideo4;

    m_pPreviewTimer = new QTimer(this);
    m_pPreviewTimer->setInterval(kPreviewHoldMs);
    m_pPreviewTimer->setSingleShot(true);
    connect(m_pPreviewTimer, &QTimer::timeout, this, &AlarmPlayWidget::onPreviewTimeOut);

    m_pLiveViewPlugin = new CPublicLiveViewPlugin;
    m_pPTZControlWnd = new CPTZControlWnd(this, false);
    m_pPTZControlWnd->hide();
    m_pPtzMgr = new CPlayWindowsPtzMgr(this);
    m_pPtzMgr->setPTZControlWnd(m_pPTZControlWnd);
    showNoVideo();
}

AlarmPlayWidget::~AlarmPlayWidget()
{
    // The binder forgets the tiles before they go.
    m_pPtzMgr->clearPlayWindows();
    // The tiles were given m_pLiveViewPlugin when built, so they go before it. A deleted tile also
    // leaves its container, which therefore does not delete it again.
    for (CStreamPlayWindow*& tile : m_pPlayWnd) {
        delete tile;
        tile = nullptr;
    }
    delete m_pLiveViewPlugin;
    m_pPreviewTimer->stop();
    delete m_ui;
}

AlarmPlayWidget::Options AlarmPlayWidget::readOptions() const
{
    // Read anew on each call, so a changed option counts from the next alarm or hold check without
    // any notice to this widget.
    const CAlarmConfig::Flags flags = CAlarmConfig::Instance()->getConfig();
    if (m_iPlayWidgetMode == 1)
        return { flags.popupAutoUpdateLatest, flags.popupAutoPlayVideo };
    return { flags.autoUpdateLatest, flags.autoPlayVideo };
}

// Returns tile i, building it on the first call. The index is not checked here, so callers must
// pass 0 to 3.
CStreamPlayWindow* AlarmPlayWidget::createPlayWindow(int i)
{
    if (m_pPlayWnd[i])
        return m_pPlayWnd[i];
    QWidget* container = m_pContainer[i];
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    const QList<int> menuActions { 1, 5, 7, 8, 10, 11, 21 };
    const QList<int> toolButtons { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    auto* tile = new CStreamPlayWindow(menuActions, toolButtons, m_pLiveViewPlugin, nullptr, true);
    tile->SetToolBarEnabled(false);
    tile->SetDragEnabled(false);
    tile->SetScaleType(0);
    // Qt can queue a signal that carries a std::string only once the type is registered; repeating
    // this for each tile changes nothing.
    qRegisterMetaType<std::string>("std::string");
    connect(tile, &CStreamPlayWindow::SignalLiveViewPlayWindowDoubleClick, this, &AlarmPlayWidget::onPlayWndDClicked);
    connect(tile, &CStreamPlayWindow::signalBtnToPlay, this, &AlarmPlayWidget::onBtnPlayVideo);
    m_pPlayWnd[i] = tile;
    layout->addWidget(tile);

    // The PTZ manager gets the full set again after each new tile, with empty slots left out.
    QVector<CStreamPlayWindow*> tiles;
    for (CStreamPlayWindow* t : m_pPlayWnd) {
        if (t)
            tiles.push_back(t);
    }
    m_pPtzMgr->setPlayWindows(tiles);
    return tile;
}

// With two cameras, 0 and 1 give tiles (built if needed), 2 and 3 stop what ran there and give
// null, and -1 or 4 give null at once.
CStreamPlayWindow* AlarmPlayWidget::getPlayWindow(int i)
{
    if (i < 0 || i >= kMaxPlayWnd)
        return nullptr;
    if (static_cast<std::size_t>(i) < m_vecCameraGuid.size())
        return createPlayWindow(i);
    stopTile(i);
    return nullptr;
}

void AlarmPlayWidget::stopTile(int i)
{
    if (m_pPlayWnd[i])
        m_pPlayWnd[i]->StopPreview();
}

void AlarmPlayWidget::setRowStretches(int r0, int r1, int r2, int r3)
{
    m_ui->gridLayoutVideo->setRowStretch(0, r0);
    m_ui->gridLayoutVideo->setRowStretch(1, r1);
    m_ui->gridLayoutVideo->setRowStretch(2, r2);
    m_ui->gridLayoutVideo->setRowStretch(3, r3);
}

// Clamps the count to 1..4 (0 gives 1, 6 gives 4) and shows the first n containers. A count
// already laid out is skipped, so code that hides containers by itself must clear
// m_bLayoutApplied, or the next call leaves them hidden.
void AlarmPlayWidget::setPlayWindowCount(int count)
{
    m_bSingleWndMax = false;
    const int n = count >= 1 && count <= kMaxPlayWnd ? count : (count > kMaxPlayWnd ? kMaxPlayWnd : 1);
    if (n == m_iPlayWndCount && m_bLayoutApplied)
        return;
    m_bLayoutApplied = true;
    m_iPlayWndCount = n;
    m_ui->widTopSpace->setVisible(n == 2);
    m_ui->widBottomSpace->setVisible(n == 2);
    // For two tiles, rows 0, 1 and 3 share the height about 1:2:1, so the middle one gets half.
    // The grid remembers stretches, so other counts have to reset them.
    if (n == 2)
        setRowStretches(1, 2, 0, 1);
    else
        setRowStretches(0, 0, 0, 0);
    for (int k = 0; k < kMaxPlayWnd; ++k)
        m_pContainer[k]->setVisible(k < n);
}

void AlarmPlayWidget::setAlarmIndex(const QModelIndex& index, bool userSelect)
{
    const Options options = readOptions();
    m_miCurIndex = index;
    if (!index.isValid()) {
        showNoVideo();
        return;
    }
    const QString linked = index.data(kRoleLinkedCameras).toString();
    if (linked.isEmpty()) {
        showNoVideo();
        return;
    }
    protocol::SplitString(m_vecCameraGuid, linked.toStdString(), '#');
    setPlayWindowCount(static_cast<int>(m_vecCameraGuid.size()));
    m_ui->stackedWidget->setCurrentWidget(m_ui->widgetVideo);

    // Without autoplay nothing starts here and no hold begins; the user starts a tile with its
    // button.
    if (!options.autoPlay) {
        showPlayButtons();
        return;
    }
    for (int i = 0; i < kMaxPlayWnd; ++i) {
        if (static_cast<std::size_t>(i) < m_vecCameraGuid.size()) {
            CStreamPlayWindow* tile = createPlayWindow(i);
            // A tile already playing this camera keeps its stream, so two alarms of one camera in
            // a row do not interrupt the video.
            if (!isPlayingCamera(tile, m_vecCameraGuid[static_cast<std::size_t>(i)]))
                startCamera(i);
        } else {
            stopTile(i);
        }
    }
    // Only an automatic switch is shielded from the next one. Starting the timer while it runs
    // begins the full hold again.
    if (!options.followNewest || userSelect)
        m_pPreviewTimer->stop();
    else
        m_pPreviewTimer->start();
}

// Tile i must exist and i must be below the camera count; both callers see to that first.
void AlarmPlayWidget::startCamera(int i)
{
    CStreamPlayWindow* tile = m_pPlayWnd[i];
    tile->StopPreview();
    // The tile's own camera look-up is skipped: an alarm shows live video
    // even for a camera set to the temperature read-out.
    tile->StartPreview(m_vecCameraGuid[static_cast<std::size_t>(i)], kStreamType, true);
}

// A null tile, an inactive controller, a missing camera or a tile that is not working gives false,
// which makes the callers start the camera anew.
bool AlarmPlayWidget::isPlayingCamera(CStreamPlayWindow* tile, const std::string& cameraGuid) const
{
    CLiveViewController* controller = tile ? tile->GetLiveViewController() : nullptr;
    orvo7731::ICamera* camera = controller ? controller->GetPreviewCamera() : nullptr;
    if (!controller || !controller->IsActive() || !camera)
        return false;
    return tile->IsWorking() && camera->GetCameraInfo().strCameraID == cameraGuid;
}

void AlarmPlayWidget::playLiveVideo(int i)
{
    CStreamPlayWindow* tile = getPlayWindow(i);
    if (!tile || static_cast<std::size_t>(i) >= m_vecCameraGuid.size())
        return;
    if (!isPlayingCamera(tile, m_vecCameraGuid[static_cast<std::size_t>(i)]))
        startCamera(i);
}

void AlarmPlayWidget::showPlayButtons()
{
    const int shown = std::min<int>(kMaxPlayWnd, static_cast<int>(m_vecCameraGuid.size()));
    for (int i = 0; i < kMaxPlayWnd; ++i) {
        if (i < shown)
            createPlayWindow(i)->ShowPlayButton();
        else
            stopTile(i);
    }
}

void AlarmPlayWidget::showNoVideo()
{
    for (int i = 0; i < kMaxPlayWnd; ++i)
        stopTile(i);
    m_pPreviewTimer->stop();
    m_ui->stackedWidget->setCurrentWidget(m_ui->widgetInfo);
    // Makes the next alarm lay the grid out again, even with the same count.
    m_bLayoutApplied = false;
    m_ui->widLink->hide();
    m_ui->labelPic->setPixmap(
        QIcon(QString::fromLatin1(kNoVideoPicture)).pixmap(kNoVideoPictureSize, kNoVideoPictureSize));
    m_ui->labelPic->show();
    m_ui->labelTip->setText(tr("NoVideo"));
    m_ui->labelTip->show();
}

// Toggles between the grid and one enlarged tile. The signal goes out in every case, even with a
// single tile, so that the owner can change its own layout too.
void AlarmPlayWidget::onPlayWndDClicked()
{
    if (m_bSingleWndMax) {
        // Otherwise setPlayWindowCount would take the same count as laid out and return with the
        // other tiles still hidden.
        m_bLayoutApplied = false;
        setPlayWindowCount(m_iPlayWndCount);
    } else if (m_iPlayWndCount > 1) {
        auto* sender = qobject_cast<CStreamPlayWindow*>(QObject::sender());
        int senderAt = -1;
        for (int i = 0; i < kMaxPlayWnd; ++i) {
            if (sender && m_pPlayWnd[i] == sender)
                senderAt = i;
        }
        if (senderAt >= 0) {
            for (int i = 0; i < kMaxPlayWnd; ++i) {
                if (i != senderAt)
                    m_pContainer[i]->hide();
            }
            m_bLayoutApplied = false;
            m_bSingleWndMax = true;
            // The spacer rows would keep about half of the height from the one tile left.
            if (m_iPlayWndCount == 2) {
                m_ui->widTopSpace->hide();
                m_ui->widBottomSpace->hide();
                setRowStretches(0, 0, 0, 0);
            }
        }
    }
    emit signalPlayWndDClicked();
}

void AlarmPlayWidget::onGroupRowsAboutToBeRemoved(QModelIndex miIndex)
{
    Q_UNUSED(miIndex);
}

bool AlarmPlayWidget::isAlarmSwitchAllowed() const
{
    // Turning follow-newest off lifts the hold at once, even while the timer still runs.
    return !(readOptions().followNewest && m_pPreviewTimer->isActive());
}

void AlarmPlayWidget::onPreviewTimeOut()
{
    emit signalPreviewTimeOut(m_iPlayWidgetMode);
}

void AlarmPlayWidget::onBtnPlayVideo()
{
    // The sender is the tile whose button was pressed and so gives the slot. A start by hand does
    // not touch the hold.
    QObject* sender = QObject::sender();
    for (int i = 0; i < kMaxPlayWnd; ++i) {
        if (sender && m_pPlayWnd[i] == sender) {
            playLiveVideo(i);
            return;
        }
    }
}

// Notes which tiles are working, then stops them. Every call rewrites all four flags, so a second
// pause before the resume records only what is working by then.
void AlarmPlayWidget::pauseAllVideo()
{
    for (int i = 0; i < kMaxPlayWnd; ++i) {
        m_bResumePlay[i] = m_pPlayWnd[i] && m_pPlayWnd[i]->IsWorking() ? 1 : 0;
        if (m_bResumePlay[i])
            m_pPlayWnd[i]->StopPreview();
    }
}

void AlarmPlayWidget::resumeAllVideo()
{
    for (int i = 0; i < kMaxPlayWnd; ++i) {
        if (!m_bResumePlay[i])
            continue;
        m_bResumePlay[i] = 0;
        // The alarm may have changed during the pause: the tile starts the camera now in its slot,
        // and a slot beyond a shorter list stays stopped.
        if (m_pPlayWnd[i] && static_cast<std::size_t>(i) < m_vecCameraGuid.size())
            m_pPlayWnd[i]->StartPreview(m_vecCameraGuid[static_cast<std::size_t>(i)], kStreamType, true);
    }
}

void AlarmPlayWidget::stopAllVideo()
{
    for (int i = 0; i < kMaxPlayWnd; ++i)
        stopTile(i);
    m_pPreviewTimer->stop();
}

void AlarmPlayWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // This writes the form's own texts back, so the tip set in code has to be set again.
        m_ui->retranslateUi(this);
        if (m_ui->stackedWidget->currentWidget() == m_ui->widgetInfo)
            m_ui->labelTip->setText(tr("NoVideo"));
    }
    QWidget::changeEvent(event);
}

CStreamPlayWindow* AlarmPlayWidget::playWindowForTesting(int i) const
{
    return i >= 0 && i < kMaxPlayWnd ? m_pPlayWnd[i] : nullptr;
}

QWidget* AlarmPlayWidget::containerForTesting(int i) const
{
    return i >= 0 && i < kMaxPlayWnd ? m_pContainer[i] : nullptr;
}

bool AlarmPlayWidget::isVideoPageShownForTesting() const
{
    return m_ui->stackedWidget->currentWidget() == m_ui->widgetVideo;
}

void AlarmPlayWidget::setPreviewHoldForTesting(int ms)
{
    m_pPreviewTimer->setInterval(ms);
}

bool AlarmPlayWidget::isHoldRunningForTesting() const
{
    return m_pPreviewTimer->isActive();
}

} // namespace clientframework
