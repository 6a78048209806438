#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/playwindow/LiveViewControllerPlugin.h"
#include "src/Calvia/FW/playwindow/VideoSurface.h"

namespace {

// The dynamic properties of a drag's payload.
const char* const kDragFrom = "CStreamPlayWindowDragFrom";
const char* const kViewId = "ViewID";
const char* const kSplitType = "iSplitType";
constexpr int kCloseButtonSide = 24;

} // namespace

CStreamPlayWindow::CStreamPlayWindow(const QList<int>& menuActions, const QList<int>& toolButtons,
    CLiveViewControllerPlugin* host, QWidget* parent, bool /*flag*/)
    : QFrame(parent)
    , m_pHost(host)
    , m_listMenuActions(menuActions)
    , m_listToolButtons(toolButtons)
{
    setObjectName(QStringLiteral("m_pStreamPlayWindow_NotSelected"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAcceptDrops(true);
    qRegisterMetaType<std::string>("std::string");

    m_pLiveViewWindow = new OrvoPlayWindow::CVideoSurface(this);
    m_pLiveViewWindow->move(1, 1);
    m_pLiveViewWindow->installEventFilter(this);

    m_pCloseBtn = new QPushButton(this);
    m_pCloseBtn->setObjectName(QStringLiteral("m_pCloseBtn"));
    m_pCloseBtn->setFixedSize(kCloseButtonSide, kCloseButtonSide);
    m_pCloseBtn->hide();
    connect(m_pCloseBtn, &QPushButton::clicked, this, &CStreamPlayWindow::OnCloseBtnClicked);

    m_pEventTip = new QLabel(this);
    m_pEventTip->setObjectName(QStringLiteral("m_pLiveViewEventTip"));
    m_pEventTip->setAlignment(Qt::AlignCenter);
    m_pEventTip->setWordWrap(true);
    m_pEventTip->hide();

    m_pTempPreviewWindow = new OrvoPlayWindow::CTempPreviewWindow(this);
    m_pTempPreviewWindow->hide();
    m_pSingleTempPreviewWindow = new QLabel(this);
    m_pSingleTempPreviewWindow->setObjectName(QStringLiteral("SingleTempPreviewWindow"));
    m_pSingleTempPreviewWindow->setAlignment(Qt::AlignCenter);
    m_pSingleTempPreviewWindow->hide();

    // The video lies under everything; the temperature windows on top.
    m_pCloseBtn->raise();
    m_pEventTip->raise();
    m_pTempPreviewWindow->raise();
    m_pSingleTempPreviewWindow->raise();

    m_pLiveViewController = new CLiveViewController(this, m_pLiveViewWindow, host);
    // Made after the controller's own connection, so the controller handles
    // each event first.
    connect(m_pLiveViewController, &CLiveViewController::SignalUpdateLiveViewState, this,
        &CStreamPlayWindow::OnUpdateLiveViewState, Qt::QueuedConnection);
    connect(m_pLiveViewController, &CLiveViewController::SignalRecordFinishFileState, this,
        &CStreamPlayWindow::SignalRecordFinishFileState, Qt::QueuedConnection);
}

CStreamPlayWindow::~CStreamPlayWindow()
{
    // The stream ends while the tile is still whole; its last reports are
    // no longer passed to the tile.
    disconnect(m_pLiveViewController, nullptr, this, nullptr);
    delete m_pLiveViewController;
}

QWidget* CStreamPlayWindow::GetVideoSurface() const
{
    return m_pLiveViewWindow;
}

bool CStreamPlayWindow::HasCamera() const
{
    return m_pLiveViewController->GetPreviewCamera() != nullptr;
}

bool CStreamPlayWindow::IsTempTableVisible() const
{
    return m_pTempPreviewWindow->isVisibleTo(this);
}

bool CStreamPlayWindow::IsWorking() const
{
    return m_pLiveViewController->IsActive() || IsTempTableVisible();
}

bool CStreamPlayWindow::IsLivePreviewActive() const
{
    return m_pLiveViewController->IsActive() && !m_pLiveViewController->IsReconnecting();
}

orvo7731::ICamera* CStreamPlayWindow::GetPreviewCamera() const
{
    return m_pLiveViewController->GetPreviewCamera();
}

bool CStreamPlayWindow::StartPreview(const std::string& cameraGuid, unsigned streamType, bool keepCurrent)
{
    m_strCameraGuid = cameraGuid;
    m_pSingleTempPreviewWindow->clear();
    ClearTip();
    if (!keepCurrent) {
        orvo7731::ICamera* camera = m_pHost ? m_pHost->GetCamera(cameraGuid) : nullptr;
        if (!camera) {
            return false;
        }
        if (camera->GetPreviewConfig().iPreviewMode == 1) {
            // Another camera's temperatures give way first; the same camera
            // stays as it is.
            if (m_pLiveViewController->IsAttachedWithoutStream() && GetPreviewCamera() != camera) {
                StopPreview();
            }
            SwitchToTemperatureMode(camera);
            return false;
        }
        StopPreview();
    }
    return m_pLiveViewController->StartPreview(cameraGuid, static_cast<int>(streamType));
}

void CStreamPlayWindow::StopPreview()
{
    m_pSingleTempPreviewWindow->clear();
    ClearTip();
    std::string guid;
    if (orvo7731::ICamera* camera = m_pLiveViewController->GetPreviewCamera()) {
        guid = camera->GetID();
    }
    const bool tableShown = IsTempTableVisible();
    const bool singleShown = m_pSingleTempPreviewWindow->isVisibleTo(this);
    if (m_pLiveViewController->IsAttachedWithoutStream() && !tableShown && !singleShown) {
        return;
    }
    // An empty tile has nothing to stop and reports nothing.
    if (!m_pLiveViewController->IsActive() && !tableShown && !singleShown) {
        return;
    }
    if (tableShown) {
        m_pTempPreviewWindow->ClearRows();
        m_pTempPreviewWindow->hide();
    }
    if (singleShown) {
        m_pSingleTempPreviewWindow->hide();
    }
    m_pLiveViewController->StopPreview();
    const CLiveViewEvent stopped(1, guid);
    emit SignalUpdateLiveViewState(stopped, m_iIndex);
    HandleLiveViewEvent(stopped);
}

void CStreamPlayWindow::SwitchToTemperatureMode(orvo7731::ICamera* camera)
{
    if (!m_pHost || m_pLiveViewController->IsAttachedWithoutStream() || !camera) {
        return;
    }
    m_pLiveViewController->StopPreview();
    HandleStopped();
    // A refused permission leaves the tile empty (the manager shows why).
    if (!m_pLiveViewController->AttachCamera(m_strCameraGuid)) {
        return;
    }
    if (camera->GetTempDeviceType() == 1 || camera->GetHighTempType() == 1) {
        m_pSingleTempPreviewWindow->setGeometry(rect());
        m_pSingleTempPreviewWindow->show();
        m_pSingleTempPreviewWindow->raise();
    } else {
        m_pTempPreviewWindow->ClearRows();
        m_pTempPreviewWindow->FitToParent();
        m_pTempPreviewWindow->show();
        m_pTempPreviewWindow->raise();
    }
    UpdateCloseButton(underMouse());
    emit SignalUpdateLiveViewState(CLiveViewEvent(0, camera->GetID()), m_iIndex);
}

void CStreamPlayWindow::RemoveCamera(const std::string& cameraGuid)
{
    orvo7731::ICamera* camera = m_pLiveViewController->GetPreviewCamera();
    if (camera && !cameraGuid.empty() && camera->GetID() == cameraGuid) {
        OnCloseBtnClicked();
    }
    m_pLiveViewController->ReleaseCamera(cameraGuid);
}

void CStreamPlayWindow::OnCloseBtnClicked()
{
    orvo7731::ICamera* camera = m_pLiveViewController->GetPreviewCamera();
    StopPreview();
    SetSelected(true);
    emit SignalPlayClosedByBtn(camera);
}

void CStreamPlayWindow::OnUpdateLiveViewState(CLiveViewEvent eventLiveView)
{
    if (HandleLiveViewEvent(eventLiveView)) {
        emit SignalUpdateLiveViewState(eventLiveView, m_iIndex);
    }
}

bool CStreamPlayWindow::HandleLiveViewEvent(const CLiveViewEvent& eventLiveView)
{
    if (!m_pHost) {
        return false;
    }
    orvo7731::ICamera* camera = m_pHost->GetCamera(eventLiveView.GetCameraID());
    if (!camera) {
        HandleStopped();
        return false;
    }
    switch (eventLiveView.GetState()) {
    case 0:
        UpdateCloseButton(underMouse());
        break;
    case 1:
        HandleStopped();
        break;
    case 6:
        if (orvo7731::ICamera* shown = GetPreviewCamera(); shown && shown->GetID() == eventLiveView.GetCameraID()) {
            ClearTip();
        }
        break;
    case 7:
        ShowConnectionTip("Reconnecting", eventLiveView, camera);
        break;
    case 8:
        ShowConnectionTip("ConnectingToTheDevice", eventLiveView, camera);
        break;
    default:
        break;
    }
    return true;
}

void CStreamPlayWindow::HandleStopped()
{
    if (IsTempTableVisible() || m_pSingleTempPreviewWindow->isVisibleTo(this)) {
        return;
    }
    if (!HasCamera()) {
        m_pLiveViewWindow->ClearFrame();
    }
    m_pCloseBtn->hide();
    update();
}

void CStreamPlayWindow::ShowConnectionTip(
    const char* key, const CLiveViewEvent& eventLiveView, orvo7731::ICamera* camera)
{
    const QString error = Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(
        eventLiveView.GetFirstErrorCode(), eventLiveView.GetSecondErrorCode());
    m_pEventTip->setText(tr(key) + error);
    m_pEventTip->setGeometry(rect());
    m_pEventTip->show();
    if (camera) {
        emit signalDeleteTempCurve(std::make_pair(camera->GetDeviceID(), camera->GetChannelNo()));
    }
}

void CStreamPlayWindow::ClearTip()
{
    m_pEventTip->clear();
    m_pEventTip->hide();
}

QString CStreamPlayWindow::GetEventTipText() const
{
    return m_pEventTip->isVisibleTo(this) ? m_pEventTip->text() : QString();
}

void CStreamPlayWindow::ClearAllBuffer()
{
    m_pLiveViewController->ClearAllBuffer();
    if (!HasCamera()) {
        m_pLiveViewWindow->ClearFrame();
    }
}

void CStreamPlayWindow::ClearTempTable()
{
    m_pTempPreviewWindow->ClearRows();
}

void CStreamPlayWindow::UpdateTempTable(const OrvoPlayWindow::TempPreviewRow& row)
{
    if (IsTempTableVisible()) {
        m_pTempPreviewWindow->UpdateRuleRow(row);
    }
}

void CStreamPlayWindow::ShowSingleTemperature(const float& value, const std::string& ruleName)
{
    m_pSingleTempPreviewWindow->setText(QString::number(static_cast<double>(value), 'f', 1) + QStringLiteral("\u2103\n")
        + QString::fromStdString(ruleName));
}

QString CStreamPlayWindow::GetSingleTemperatureText() const
{
    return m_pSingleTempPreviewWindow->text();
}

void CStreamPlayWindow::UpdateAlarmState(const std::string&, int, const QString&, bool)
{
    // The tile shows no alarm state yet.
}

void CStreamPlayWindow::SetFullScreen(bool fullScreen)
{
    m_bFullScreen = fullScreen;
}

void CStreamPlayWindow::SetHostData(QAction* action)
{
    m_pSharedAction = action;
}

void CStreamPlayWindow::SetScaleType(int scaleType)
{
    m_iScaleType = scaleType;
    LayoutVideo();
}

void CStreamPlayWindow::SetSelected(bool selected)
{
    m_bSelected = selected;
    if (selected) {
        emit SignalPlayWindowSelected();
        setFocus();
    }
}

void CStreamPlayWindow::SetVideoUpdatesEnabled(bool enabled)
{
    m_pLiveViewWindow->setUpdatesEnabled(enabled);
}

void CStreamPlayWindow::SetWidgetList(const QList<QWidget*>& widgets)
{
    m_listWidgets = widgets;
}

bool CStreamPlayWindow::ZeroChannelZoomIn() const
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    return camera && camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL
        && m_pLiveViewController->IsZeroChannelZoomed();
}

bool CStreamPlayWindow::ZeroChannelZoomOut() const
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    return camera && camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL
        && m_pLiveViewController->IsZeroChannelZoomBlocked();
}

bool CStreamPlayWindow::ZoomZeroChannelAt(int x, int y, bool zoomIn)
{
    if (!zoomIn) {
        return m_pLiveViewController->ZeroChannelZoom(0, 0, false);
    }
    if (m_rcVideo.width() <= 0 || m_rcVideo.height() <= 0) {
        return false;
    }
    return m_pLiveViewController->ZeroChannelZoom(
        static_cast<float>(x) / m_rcVideo.width(), static_cast<float>(y) / m_rcVideo.height(), true);
}

void CStreamPlayWindow::LayoutVideo()
{
    const int w = width() - 2;
    const int h = height() - 2;
    int ratioW = 0;
    int ratioH = 0;
    if (m_iScaleType == 1) {
        ratioW = 4;
        ratioH = 3;
    } else if (m_iScaleType == 2) {
        ratioW = 16;
        ratioH = 9;
    } else if (m_iScaleType == 3 && !m_pLiveViewWindow->GetFrame().isNull()) {
        ratioW = m_pLiveViewWindow->GetFrame().width();
        ratioH = m_pLiveViewWindow->GetFrame().height();
    }
    int videoW = w;
    int videoH = h;
    if (ratioW > 0 && ratioH > 0) {
        if (h * ratioW / ratioH < w) {
            videoW = h * ratioW / ratioH;
        } else {
            videoH = w * ratioH / ratioW;
        }
    }
    m_rcVideo = QRect((w - videoW) / 2 + 1, (h - videoH) / 2 + 1, videoW, videoH);
    m_pLiveViewWindow->setGeometry(m_rcVideo);
}

void CStreamPlayWindow::UpdateCloseButton(bool pointerInside)
{
    m_pCloseBtn->setVisible(pointerInside && m_bShowCloseBtn && IsWorking());
}

bool CStreamPlayWindow::event(QEvent* e)
{
    if (e->type() == QEvent::Enter) {
        UpdateCloseButton(true);
    } else if (e->type() == QEvent::Leave) {
        m_pCloseBtn->hide();
    }
    return QFrame::event(e);
}

bool CStreamPlayWindow::eventFilter(QObject* watched, QEvent* e)
{
    return QFrame::eventFilter(watched, e);
}

void CStreamPlayWindow::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    m_pCloseBtn->move(width() - m_pCloseBtn->width() - 1, 1);
    m_pTempPreviewWindow->FitToParent();
    m_pSingleTempPreviewWindow->setGeometry(rect());
    m_pEventTip->setGeometry(rect());
    LayoutVideo();
}

void CStreamPlayWindow::mousePressEvent(QMouseEvent* e)
{
    SetSelected(true);
    if (!HasCamera()) {
        return;
    }
    m_ptPress = e->button() == Qt::LeftButton ? e->pos() : QPoint();
    QFrame::mousePressEvent(e);
}

void CStreamPlayWindow::mouseMoveEvent(QMouseEvent* e)
{
    if ((e->buttons() & Qt::LeftButton) && HasCamera() && !m_ptPress.isNull() && m_bDragEnabled
        && (e->pos() - m_ptPress).manhattanLength() >= QApplication::startDragDistance()) {
        StartDrag();
    }
    QFrame::mouseMoveEvent(e);
}

void CStreamPlayWindow::mouseReleaseEvent(QMouseEvent* e)
{
    m_ptPress = QPoint();
    QFrame::mouseReleaseEvent(e);
}

void CStreamPlayWindow::mouseDoubleClickEvent(QMouseEvent* e)
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    const bool zeroChannel = (e->modifiers() & Qt::ControlModifier) && IsWorking() && camera
        && camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL;
    const QPoint point = m_pLiveViewWindow->mapFromGlobal(e->globalPos());
    emit SignalLiveViewPlayWindowDoubleClick(point.x(), point.y(), zeroChannel);
    QFrame::mouseDoubleClickEvent(e);
}

QMimeData* CStreamPlayWindow::CreateDragMimeData() const
{
    auto* data = new QMimeData;
    data->setProperty(kDragFrom, m_iIndex);
    return data;
}

void CStreamPlayWindow::StartDrag()
{
    m_ptPress = QPoint();
    auto* drag = new QDrag(this);
    drag->setMimeData(CreateDragMimeData());
    drag->exec(Qt::MoveAction);
}

bool CStreamPlayWindow::IsKinSource(QObject* source) const
{
    if (!source) {
        return false;
    }
    if (const auto* tile = qobject_cast<const CStreamPlayWindow*>(source)) {
        return tile->m_pOwnerView == m_pOwnerView;
    }
    // A widget of the list, or a part of one (a view's viewport).
    for (QObject* object = source; object; object = object->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(object); widget && m_listWidgets.contains(widget)) {
            return true;
        }
    }
    return false;
}

bool CStreamPlayWindow::AcceptsDragFrom(QObject* source, const QMimeData* data) const
{
    if (!source || source == this || !data) {
        return false;
    }
    // A division of the division tool bar is no resource.
    if (data->property(kSplitType).isValid() && !data->property(kDragFrom).isValid()
        && !data->property(kViewId).isValid() && !data->property("CameraGUID").isValid()) {
        return false;
    }
    return IsKinSource(source) || data->property(kViewId).isValid();
}

void CStreamPlayWindow::HandleDrop(QObject* source, QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!AcceptsDragFrom(source, data)) {
        event->ignore();
        return;
    }
    if (IsKinSource(source)) {
        const QVariant from = data->property(kDragFrom);
        if (from.isValid()) {
            emit SignalExchangePlayWindow(from.toInt(), m_iIndex);
        } else {
            emit SignalDropEvent(event);
            SetSelected(true);
        }
    } else {
        emit SignalDropEvent(event);
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CStreamPlayWindow::dragEnterEvent(QDragEnterEvent* e)
{
    if (AcceptsDragFrom(e->source(), e->mimeData())) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void CStreamPlayWindow::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->source() && e->source() != this) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void CStreamPlayWindow::dropEvent(QDropEvent* e)
{
    HandleDrop(e->source(), e);
}
