/*
 * Runs one page of live video tiles beside a camera tree, with a PTZ panel and a temperature curve
 * panel. A double click in the tree or a drop on the play area starts a stream through the main
 * view controller, then subscribes the page to that camera's real-time temperatures. Incoming
 * records feed the tiles' tables and the curve model. Device id and channel number form the pair
 * that ties subscriptions, curve flags, rules and series together, so it must be built the same
 * way everywhere. Tiles come through SetPlayWindows and the tree through SetGroupModel; until the
 * latter has run, tree actions return without effect.
 */
#include "src/Calvia/FW/mainview/MainViewMulit.h"

#include <algorithm>
#include <cstring>

#include <QtConcurrent/QtConcurrent>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QFutureWatcher>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QItemDelegate>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Base/CodePage.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dorvane/RemoteConfigController.h"
#include "platform/Glimmet/Action.h"
#include "platform/Glimmet/BubbleTip.h"
#include "platform/Glimmet/ChaseDialog.h"
#include "platform/Glimmet/SecondarySortFilterModel.h"
#include "platform/Glimmet/SelectCutNum.h"
#include "platform/Glimmet/ShadeFrame.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/VolumeButton.h"
#include "platform/Glimmet/WidgetLayoutMgr.h"
#include "platform/Glimmet/Windows.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Lantor/PreviewICamera.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/IGroup.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/mainview/FullScreenNotifyWidget.h"
#include "src/Calvia/FW/mainview/MVResourceModel.h"
#include "src/Calvia/FW/mainview/MVResourceView.h"
#include "src/Calvia/FW/mainview/MWController.h"
#include "src/Calvia/FW/mainview/MainViewContainer.h"
#include "src/Calvia/FW/mainview/MainViewController.h"
#include "src/Calvia/FW/mainview/MainViewGroupModel.h"
#include "src/Calvia/FW/mainview/SplitBtnContainerModel.h"
#include "src/Calvia/FW/mainview/SplitBtnContainerView.h"
#include "src/Calvia/FW/mainview/ui_MainViewMulit.h"
#include "src/Calvia/FW/playwindow/LiveViewController.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"
#include "src/Calvia/FW/ptz/PlayWindowsPtzMgr.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/OverlayFrame.h"
#include "src/Calvia/FW/temperature/data/MainViewMuiltToTempSearchWidget.h"
#include "src/Calvia/FW/temperature/data/RulerTempCurveCfgDlg.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/AdvancedSequenceChart.h"
#include "src/Calvia/FW/temperature/rules/HighTempConfigDlg.h"
#include "src/Calvia/FW/temperature/rules/TempConfigDialog.h"
#include "src/Calvia/FW/utilities/TempUnitSign.h"

namespace clientframework {

namespace {

// Shown while the left pane is open: the picture stands for what the next click does, not for the
// present state. OnShrinkBtnClicked swaps it with kShrinkShow.
const char* const kShrinkHide = "QPushButton{ border-image: url(:/Orvo7731/Split/Images/Public/Control/Split/SepHide_nor.svg); }"
                                "QPushButton:hover{ border-image: url(:/Orvo7731/Split/Images/Public/Control/Split/SepHide_hov.svg); }";
const char* const kShrinkShow = "QPushButton{ border-image: url(:/Orvo7731/Split/Images/Public/Control/Split/SepShow_nor.svg); }"
                                "QPushButton:hover{ border-image: url(:/Orvo7731/Split/Images/Public/Control/Split/SepShow_hov.svg); }";
const char* const kFullScreenExitIcon = ":/Orvo7731/Icon/Images/Public/Icon/FullScreenExit_nor.svg";
const char* const kFullScreenIcon = ":/Orvo7731/Icon/Images/Public/Icon/FullScreen.svg";
const char* const kLoadingGif = ":/Orvo7731/Dialog/Images/Public/Control/Dialog/Loading.gif";
constexpr int kOverlayWidth = 660;
// These values are compared with LogicElementKindRole and also travel as the item type in
// SignalSynCameraTreeSelection. OnSynchronousSelectStatus tests its argument against the same
// constants, so sender and receiver must keep the same numbers.
constexpr int kCameraItem = 2;
constexpr int kGroupItem = 1;

// The text is looked up in the translation context "QObject", not in that of the page, so a
// translation filed under CMainViewMulit is not found here.
QString processingText()
{
    return QCoreApplication::translate("QObject", "Processing");
}

// The value of a rule's last item of a type; 0 when it has none.
float lastValueOf(const std::vector<RealtimeTempItem>& items, int type)
{
    // A later item of the same type overwrites an earlier one: items of type 0 with 30.0 and then
    // 31.5 give 31.5. A result of 0 can mean a measured zero as well as no such item, and the
    // caller cannot tell the two apart.
    float value = 0.0f;
    for (const RealtimeTempItem& item : items)
        if (item.itemType == type)
            value = item.value;
    return value;
}

// Rule names arrive in the local code page, while curve keys, the rule map and the labels use
// UTF-8. AddRealtimeCurveSeries and AppendRealtimeCurvePoints both convert here; if one of them
// skipped it, a name with non-ASCII characters would give two different keys and its samples would
// miss their series.
std::string utf8RuleName(const std::string& local)
{
    return Base::LocalToUTF8(local);
}

} // namespace

// --- Construction ------------------------------------------------------------

CMainViewMulit::CMainViewMulit(int pageNumber, QWidget* parent)
    : QFrame(parent, Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::CMainViewMulitClass>())
    , m_iPageNumber(pageNumber)
{
    // The generated widgets exist only after this call, and nearly all that follows dereferences
    // m_ui, so it has to stay first.
    m_ui->setupUi(this);
    m_pResourceModel = new CMVResourceModel(this);
    m_ui->m_pSearchEdit->SetView(m_ui->m_pResource);
    // With the tab bar hidden the user has no tabs to click. IsResourceTabCurrent still depends on
    // the tab index, so the order of the tab pages matters.
    m_ui->m_widgetTop->tabBar()->hide();

    // A queued connection finds its argument types by the name spelled in the signal's signature.
    // The same type is therefore registered under the differently qualified spellings; a spelling
    // that is not registered would make Qt refuse to queue the call at run time.
    qRegisterMetaType<Glimmet::CAddCustomLayoutWidget::ConfigChangedType>("CCustomLayoutEdit::ConfigChangedType");
    qRegisterMetaType<Glimmet::CAddCustomLayoutWidget::ConfigChangedType>(
        "Glimmet::CAddCustomLayoutWidget::ConfigChangedType");
    qRegisterMetaType<SplitTypeData::SplitType>("SplitTypeData::SplitType");

    m_pLayoutMgr = new Glimmet::CWidgetLayoutMgr(this);
    // The layout manager must exist first, as it is handed to the popup. The destructor deletes
    // the popup by hand.
    m_pSelectCutNum = new Glimmet::CSelectCutNum(m_pLayoutMgr, m_ui->m_pBtnCutMore, nullptr);
    m_pSelectCutNum->setObjectName(QStringLiteral("m_pSelectCutNum"));
    if (CSplitBtnContainerModel* toolbarModel = CSplitBtnContainerModel::Instance())
        toolbarModel->bindView(m_ui->m_pSplitBtnContainer);
    m_ui->m_pSplitBtnContainer->setLayoutManager(m_pLayoutMgr);

    // QString::fromStdString expects UTF-8, but the path comes in the local code page. Without the
    // conversion a folder name with non-ASCII characters would be garbled.
    const QString component = QString::fromStdString(
        Base::LocalToUTF8(harrowin::CUserDataPath::Instance().componentPath()));
    m_pCustomLayoutWidget
        = new Glimmet::CAddCustomLayoutWidget(component + QStringLiteral("/CustomWidgetLayout.xml"), this);
    // The editor stays hidden until OnEditCustomBtnClicked hands it to the overlay frame as its
    // content.
    m_pCustomLayoutWidget->hide();

    // Rows can be dragged out to the tiles, but the tree takes no drops itself.
    m_ui->m_pResource->setDragDropMode(QAbstractItemView::DragOnly);
    // A click on a row that is already selected arms the in-place rename. This is what makes the
    // deferred start on double click further down necessary.
    m_ui->m_pResource->setEditTriggers(QAbstractItemView::SelectedClicked);
    m_ui->m_pResource->setAttribute(Qt::WA_TranslucentBackground);

    m_pPTZControlWnd = new CPTZControlWnd(this, true);
    auto* ptzLayout = new QGridLayout(m_ui->m_pFramePTZ);
    ptzLayout->setContentsMargins(0, 0, 0, 0);
    ptzLayout->setSpacing(0);
    ptzLayout->addWidget(m_pPTZControlWnd);
    // This is the folded state, number 0 of m_iPtzAreaState: panel hidden, Down disabled and PTZ
    // off. StopAllWork brings the page back to the same state.
    m_ui->m_pFramePTZ->hide();
    m_ui->m_pBtnDown->setEnabled(false);
    m_pPTZControlWnd->setPTZEnabled(false);

    // The layout controller is built from the split types the popup supports, so the popup has to
    // exist before it. The main view controller in turn takes the layout controller, and the
    // destructor takes them down in the reverse order.
    m_pLayoutController = new CMWController(
        this, m_ui->m_pWidgetPlayArea, m_pLayoutMgr, m_pSelectCutNum->GetSupportSplitType());
    m_pLayoutController->SetViewID(m_idView);
    m_pLayoutController->SetName(tr("MainView"));
    m_pMainViewController = new CMainViewController(m_pLayoutController, this);

    m_ui->m_pFrameBottom->installEventFilter(this);
    m_ui->m_pWidgetPlayArea->installEventFilter(this);
    m_ui->m_pWidgetPlayArea->setObjectName(QStringLiteral("_kestrun_MainView_Lock"));
    // Qt calls the filter installed last first, so the application object sees the play area's
    // events before this page's eventFilter does. If it consumes an event, the page no longer gets
    // it.
    m_ui->m_pWidgetPlayArea->installEventFilter(qApp);

    m_pPtzMgr = new CPlayWindowsPtzMgr(this);
    m_pPtzMgr->setPTZControlWnd(m_pPTZControlWnd);

    // One action serves the page and its tiles: SetPlayWindows hands this same pointer to each
    // tile it adds, so text and icon are changed in one place, UpdateFullScreenAction.
    m_pFullScreenAction = new Glimmet::CAction(this);
    m_pFullScreenAction->setEnabled(true);
    UpdateFullScreenAction(false);
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<std::string>("string");

    m_ui->widgetGap->hide();
    // The button belongs to no layout, as it has to float over the edge of the left pane.
    // PlaceShrinkButton moves it by hand, after each resize and each fold.
    m_pShrinkBtn = new QPushButton(this);
    m_pShrinkBtn->setObjectName(QStringLiteral("m_pShrinkBtn"));
    m_pShrinkBtn->setMinimumSize(9, 60);
    m_pShrinkBtn->setMaximumSize(9, 60);
    m_pShrinkBtn->setSizeIncrement(8, 39);
    m_pShrinkBtn->setCursor(Qt::PointingHandCursor);
    m_pShrinkBtn->setFlat(false);
    m_pShrinkBtn->setStyleSheet(QString::fromLatin1(kShrinkHide));
    PlaceShrinkButton();

    m_pBubbleTip = new Glimmet::CBubbleTip(this);
    m_pBubbleTip->hide();

    // Connections.
    connect(this, &CMainViewMulit::signalCurrentLayoutChanged, m_pSelectCutNum, &Glimmet::CSelectCutNum::onSetCheckedBtn);
    // The toolbar and the popup both end in OnCutBtnNumClicked. The way back runs through the
    // layout controller's SignalReDisplay, which OnMWCtrlReDisplay passes on so that the popup can
    // check the button of the layout now in use.
    connect(m_ui->m_pSplitBtnContainer, &CSplitBtnContainerView::signalBtnClicked, this, &CMainViewMulit::OnCutBtnNumClicked);
    connect(m_pSelectCutNum, &Glimmet::CSelectCutNum::siganlBtnMove, m_ui->m_pSplitBtnContainer,
        &CSplitBtnContainerView::onShowAcceptPos);
    connect(m_pCustomLayoutWidget, &Glimmet::CAddCustomLayoutWidget::signalCancelBtnClicked, this,
        &CMainViewMulit::onHideShadeWindow);
    connect(m_pCustomLayoutWidget, &Glimmet::CAddCustomLayoutWidget::SignalConfigChanged, this,
        qOverload<Glimmet::CAddCustomLayoutWidget::ConfigChangedType, SplitTypeData::SplitType>(
            &CMainViewMulit::OnCustomLayoutConfigChanged));
    connect(m_pPTZControlWnd, &CPTZControlWnd::SignalNeedGetAbilityFromDevice, this,
        &CMainViewMulit::OnPTZNeedGetAbilityFromDevice);
    // A preset called from the PTZ panel clears the temperature tables after a delay, not at once.
    connect(m_pPTZControlWnd, &CPTZControlWnd::SignalCallPreset, this, &CMainViewMulit::onDelayClearTempTable);
    connect(m_ui->m_pBtnDown, &QAbstractButton::clicked, this, &CMainViewMulit::onPTZDown);
    connect(m_ui->m_pBtnUp, &QAbstractButton::clicked, this, &CMainViewMulit::onPTZUp);
    connect(m_pLayoutController, &CMWController::SignalReDisplay, this, &CMainViewMulit::OnMWCtrlReDisplay);
    connect(m_ui->m_pBtnStopPreview, &QAbstractButton::clicked, this, &CMainViewMulit::OnStopPreviewBtnClicked);
    connect(m_ui->m_pVolumeBtn, &Glimmet::CVolumeButton::SignalVolumeValueChanged, this, &CMainViewMulit::OnVolumeChanged);
    connect(m_ui->m_pVolumeBtn, &Glimmet::CVolumeButton::SignalSoundOpened, this, &CMainViewMulit::OnOpenVoice);
    connect(m_pFullScreenAction, &QAction::triggered, this, &CMainViewMulit::OnFullScreenActionTriggered);
    connect(m_ui->m_pBtnFullScreen, &QAbstractButton::clicked, this, &CMainViewMulit::OnFullScreenBtnClicked);
    connect(m_ui->m_pBtnCutMore, &QAbstractButton::clicked, this, &CMainViewMulit::OnCutMoreBtnClicked);
    connect(m_pSelectCutNum, &Glimmet::CSelectCutNum::SignalClickedBtn, this, &CMainViewMulit::OnCutBtnNumClicked);
    connect(m_pSelectCutNum, &Glimmet::CSelectCutNum::SignalClickedEditCustomBtn, this,
        &CMainViewMulit::OnEditCustomBtnClicked);
    connect(m_pSelectCutNum, &Glimmet::CSelectCutNum::SignalHide, this, &CMainViewMulit::OnCutWindowHide);
    connect(m_pShrinkBtn, &QAbstractButton::clicked, this, &CMainViewMulit::OnShrinkBtnClicked);
    connect(m_ui->m_pResource, &CMVResourceView::signalStartLiveView, this, &CMainViewMulit::onDoubleClicked);
    // A double click starts the live view once the view has handled the
    // click: the start may show a message, and while it shows the view
    // must not be left with the rename its first click armed.
    connect(m_ui->m_pResource, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // The row may be moved or removed before the timer fires. A persistent index follows a
        // move and turns invalid on removal, in which case onDoubleClicked returns at its first
        // test.
        const QPersistentModelIndex row(index);
        QTimer::singleShot(0, this, [this, row] { onDoubleClicked(row); });
    });
    connect(m_ui->m_pResource, &CMVResourceView::signalRemoteConfig, this, &CMainViewMulit::onRemoteConfig);
    connect(m_ui->m_pResource, &CMVResourceView::signalMenuModifyName, this, &CMainViewMulit::onGroupMenuModifyName);
    // The view tells the end of an in-place rename by its delegate: the
    // editor's text is taken when it is committed, the end follows.
    if (QAbstractItemDelegate* delegate = m_ui->m_pResource->itemDelegate()) {
        // A cancelled edit closes the editor without a commit. The flag then keeps its value, and
        // onNameEditingFinished falls back to the text the item holds.
        connect(delegate, &QAbstractItemDelegate::commitData, this, [this](QWidget* editor) {
            if (auto* line = qobject_cast<QLineEdit*>(editor)) {
                m_strEditedName = line->text();
                m_bEditedNameValid = true;
            }
        });
        // The closeEditor signal carries the editor but no model index, so the edited row is taken
        // to be the current one. Code that opens an editor must make its row current first, as
        // onGroupMenuModifyName does.
        connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this] { onNameEditingFinished(m_ui->m_pResource->currentIndex()); });
    }
    connect(m_pLayoutController, &CMWController::SignalExchangePlayWindow, this, &CMainViewMulit::OnExangePlayWindow);
    connect(m_pLayoutController, &CMWController::SignalUpdateSoundState, this, &CMainViewMulit::OnUpdateSoundState);
    connect(m_pLayoutController, &CMWController::SignalStartGroupLiveView, this, &CMainViewMulit::OnStartGroupLiveView);
    connect(m_pLayoutController, &CMWController::SignalStartCameraLiveView, this, &CMainViewMulit::OnStartCameraLiveView);
    connect(m_pLayoutController, &CMWController::SignalUpdatePlayWindowStreamType, this,
        &CMainViewMulit::OnUpdatePlayWindowStreamType);
    connect(m_pLayoutController, &CMWController::SignalUpdateLiveViewState, this, &CMainViewMulit::OnUpdateLiveViewState);
    connect(m_pLayoutController, &CMWController::SignalUpdateHideWnd, this, &CMainViewMulit::OnDealHideWndDataWithMap);
    connect(m_pLayoutController, &CMWController::SignalUpdateGroupSelectState, this,
        &CMainViewMulit::OnUpdateGroupTreeSelectedCamera);
    connect(m_pLayoutController, &CMWController::signalControlWindowIndexChanged, this,
        &CMainViewMulit::onSelectWindowIndex);
    connect(m_pLayoutController, &CMWController::signalControlWindowClosed, this, &CMainViewMulit::onClosedPlayWindow);

    // The shade dims the page while the overlay with the layout editor is open. Both are placed by
    // hand, since neither is in a layout.
    m_pShadeFrame = new Glimmet::CShadeFrame(this);
    m_pShadeFrame->setGeometry(rect());
    m_pShadeFrame->hide();
    m_pOverlayFrame = new COverlayFrame(nullptr, this);
    m_pOverlayFrame->setFixedWidth(kOverlayWidth);
    m_pOverlayFrame->hide();
    // The shade goes away with the overlay through this connection, so code that closes the
    // overlay need not hide the shade as well.
    connect(m_pOverlayFrame, &COverlayFrame::signalHide, m_pShadeFrame, &QWidget::hide);
    connect(m_pBubbleTip, &Glimmet::CBubbleTip::signalKnow, m_pBubbleTip, &QWidget::hide);
    // The notice has no parent widget, so no parent will delete it; the destructor does.
    m_pNotify = new CFullScreenNotifyWidget(nullptr);

    connect(m_ui->closeButton, &QAbstractButton::clicked, this, &CMainViewMulit::OnTempWidgetCloseBtnClicked);
    connect(m_ui->m_pBtnOpenTempCurve, &QAbstractButton::clicked, this, &CMainViewMulit::OnTempWidgetOpenBtnClicked);
    connect(m_ui->historySearchButton, &QAbstractButton::clicked, this, &CMainViewMulit::OnHistoryBtnClicked);
    connect(m_ui->m_pTempSelectButton, &QAbstractButton::clicked, this, &CMainViewMulit::onTempSelectBtnClicked);
    // The curve model and the unit text are made in setUpCurvePanel. The chart titles that
    // retranslate sets again need both, so the order of these two calls matters.
    setUpCurvePanel();
    retranslate();
}

// Teardown goes from the users to what they use: live views stop while their tiles still exist,
// tiles leave the layout controller before they are deleted, and the layout manager goes after the
// controller that was given it. The temperature manager's listeners are cleared only when this
// page is the registered listener, so another page's subscriptions survive.
CMainViewMulit::~CMainViewMulit()
{
    // The temperature data manager must not call a page that is gone.
    if (CTempDataManager* manager = CTempDataManager::Instance())
        if (manager->realTimeListener() == this)
            manager->clearRealTimeTempListeners();
    delete m_pSelectCutNum;
    m_pSelectCutNum = nullptr;
    // The PTZ manager is told to let go of the tiles before it is deleted, and well before the
    // tiles themselves go.
    m_pPtzMgr->clearPlayWindows();
    delete m_pPtzMgr;
    m_pPtzMgr = nullptr;
    // Stopping needs both the tiles and the layout controller, so it has to come before either is
    // destroyed.
    m_pMainViewController->StopAllLiveView();
    delete m_pMainViewController;
    m_pMainViewController = nullptr;
    QVector<CStreamPlayWindow*> tiles;
    // The list is copied out first, because the next call empties the controller and the pointers
    // would be lost.
    m_pLayoutController->GetPlayWindows(tiles);
    m_pLayoutController->SetPlayWindows({});
    CMainViewContainer* container = CMainViewContainer::Instance();
    for (CStreamPlayWindow* tile : tiles) {
        // The container hands out tiles among views, so it is told of each one before the delete;
        // otherwise it could go on handing out a pointer to a destroyed tile.
        if (container)
            container->ReleasePlayWindow(tile);
        delete tile;
    }
    delete m_pLayoutController;
    m_pLayoutController = nullptr;
    delete m_pLayoutMgr;
    m_pLayoutMgr = nullptr;
    // Neither object is a child of this page: the notice has no parent, and the dialog belongs to
    // the parent window. If that window has already destroyed the dialog, the guarded pointer is
    // null and the delete does nothing.
    delete m_pNotify.data();
    delete m_pTempConfigDialog.data();
}

// Sets the texts that the generated retranslateUi does not cover or that depend on state, such as
// the chart titles and the full screen action. It runs at the end of construction and again on
// each language change.
void CMainViewMulit::retranslate()
{
    m_ui->closeButton->setToolTip(tr("Close"));
    m_ui->m_pBtnOpenTempCurve->setToolTip(tr("RealtimeTemperatureCuLfRVjg"));
    m_ui->historySearchButton->setToolTip(tr("HistoricalTemperatureQuery"));
    m_ui->TempCurveTitle->setText(tr("TemperatureCurve"));
    m_ui->m_pTempSelectButton->setToolTip(tr("TemperatureProfileCouzbXimjf"));
    if (m_pLayoutController)
        m_pLayoutController->SetName(tr("MainView"));
    applyChartConfig();
    // The present state is passed on, so a language change during full screen keeps the text for
    // leaving it.
    if (m_pFullScreenAction)
        UpdateFullScreenAction(m_ui->m_pWidgetPlayArea->IsFullScreen());
}

void CMainViewMulit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The generated texts come first and the page's own after them; in the other order the
        // generated code could overwrite a text set in retranslate.
        m_ui->retranslateUi(this);
        retranslate();
    }
    QFrame::changeEvent(event);
}

// --- Tiles and activation ----------------------------------------------------

void CMainViewMulit::SetPlayWindows(const QVector<CStreamPlayWindow*>& playWindows)
{
    // The new list is compared with the tiles already held. Holding A and B and being given B and
    // C, the page detaches A, leaves B as it is and wires C. Leaving B alone matters: connecting
    // it again would make each of its signals call the slot twice.
    QVector<CStreamPlayWindow*> held;
    m_pLayoutController->GetPlayWindows(held);
    for (CStreamPlayWindow* tile : held) {
        if (!tile || playWindows.contains(tile))
            continue;
        // This undoes what the loop below sets up, except for the parent, which is left unchanged.
        // The disconnect breaks only connections from the tile to this page; those the tile has
        // with other objects remain.
        tile->SetWidgetList({});
        tile->SetOwnerView(nullptr);
        tile->SetHostData(nullptr);
        tile->removeEventFilter(qApp);
        disconnect(tile, nullptr, this, nullptr);
    }
    QVector<CStreamPlayWindow*> tiles;
    for (CStreamPlayWindow* tile : playWindows) {
        if (!tile)
            continue;
        // Null entries are dropped, so later positions move up: A, null, B becomes A, B. Positions
        // in the stored list may therefore differ from those in the list passed in.
        tiles << tile;
        if (held.contains(tile))
            continue;
        connect(tile, &CStreamPlayWindow::signalShowTempConfig, this, &CMainViewMulit::OnTempConfigShow);
        connect(tile, &CStreamPlayWindow::signalShowTwoColorTempConfig, this, &CMainViewMulit::OnTwoColorTempConfigShow);
        connect(tile, &CStreamPlayWindow::signalDeleteTempCurve, this, &CMainViewMulit::OnDeleteTempCurve);
        tile->SetWidgetList({ m_ui->m_pResource });
        tile->SetOwnerView(this);
        tile->setParent(m_ui->m_pWidgetPlayArea);
        tile->installEventFilter(qApp);
        tile->SetHostData(m_pFullScreenAction);
    }
    // The PTZ manager and the layout controller get the same filtered list in the same order.
    m_pPtzMgr->setPlayWindows(tiles);
    m_pLayoutController->SetPlayWindows(tiles);
    m_pSelectCutNum->UpdateBtnText();
    // The limit of 64 agrees with the window indexes 0 to 63 that OnDealHideWndDataWithMap accepts
    // as visible; change the two together.
    m_pSelectCutNum->SetMaxWndNum(64, true);
    // Tiles just added do not know yet whether the play area is in full screen; this call tells
    // them.
    UpdateFullScreenAction(m_ui->m_pWidgetPlayArea->IsFullScreen());
}

// The answer is all or nothing. With 16 tiles, first 12 and count 4 give tiles 12 to 15, while
// first 12 and count 6 reach past the end and leave the list empty. The list passed in is cleared
// in either case, so old entries do not survive.
void CMainViewMulit::GetPlayWindowsInRange(int first, int count, QVector<CStreamPlayWindow*>& out) const
{
    out.clear();
    QVector<CStreamPlayWindow*> tiles;
    m_pLayoutController->GetPlayWindows(tiles);
    if (first < 0 || count < 0 || tiles.size() < first + count)
        return;
    for (int i = first; i < first + count; ++i)
        out << tiles[i];
}

int CMainViewMulit::GetPlayWindowCount() const
{
    if (!m_pLayoutController)
        return 0;
    QVector<CStreamPlayWindow*> tiles;
    m_pLayoutController->GetPlayWindows(tiles);
    return tiles.size();
}

// Asks the container to attach play windows to this page's view id. A true result says that the
// container has a page, not that the page is this one.
bool CMainViewMulit::RequestActivation()
{
    CMainViewContainer* container = CMainViewContainer::Instance();
    if (!container)
        return false;
    container->AttachPlayWindows(0, m_idView);
    return container->GetPage() != nullptr;
}

void CMainViewMulit::SetGroupModel(CMainViewGroupModel* model)
{
    if (!model)
        return;
    // The models form a chain: group model, filter proxy, resource model, tree view. An index from
    // one stage is not valid in another, which is why lookups in the group model go through
    // MapFromGroupModel before they reach the view.
    m_pGroupModel = model;
    m_pMainViewController->SetGroupModel(model);
    // This has to come before the proxy gets its new source, while GetGroupModel still gives the
    // old model. Otherwise the old model would stay connected and its removals would go on
    // reaching this page.
    if (CMainViewGroupModel* previous = m_pResourceModel->GetGroupModel())
        disconnect(previous, &CMainViewGroupModel::SignalCameraRemoved, this, &CMainViewMulit::OnGroupRowsAboutToBeRemoved);
    QAbstractProxyModel* proxy = m_pResourceModel->GetFilterModel();
    // A later call keeps the proxy and only changes its source, so the filter settings made on the
    // first call stay in force.
    if (proxy) {
        proxy->setSourceModel(model);
    } else {
        auto* filter = new Glimmet::CSecondarySortFilterModel(m_pResourceModel);
        // Role 737 holds the row's name here: no filter text, every row shows.
        filter->setFilterRole(Dorvane::LogicFilterRole);
        filter->setDynamicSortFilter(true);
        filter->setSourceModel(model);
        proxy = filter;
    }
    m_pResourceModel->SetFilterModel(proxy);
    // The model must be set before the current index, as an index counts only for the model it
    // came from. The selection model is also created by setModel, so the connection to it has to
    // follow.
    m_ui->m_pResource->setModel(m_pResourceModel);
    m_ui->m_pResource->setCurrentIndex(m_pResourceModel->index(0, 0));
    connect(model, &CMainViewGroupModel::SignalCameraRemoved, this, &CMainViewMulit::OnGroupRowsAboutToBeRemoved,
        Qt::UniqueConnection);
    // When the same resource model is set again, the view may keep its selection model. The unique
    // connection then prevents a second call of the slot for each change.
    if (QItemSelectionModel* selection = m_ui->m_pResource->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this, &CMainViewMulit::OnSynCameraTreeSelection,
            Qt::UniqueConnection);
}

CFullScreenNotifyWidget* CMainViewMulit::GetFullScreenNotify() const
{
    return m_pNotify.data();
}

// Null until OnTempConfigShow has opened the dialog for the first time, and null again if the
// window that owns the dialog has destroyed it.
CTempConfigDialog* CMainViewMulit::GetTempConfigDialog() const
{
    return m_pTempConfigDialog.data();
}

QAbstractItemView* CMainViewMulit::GetResourceView() const
{
    return m_ui->m_pResource;
}

// Can be null, above all before SetGroupModel has run, so callers test the result before each use.
CMainViewGroupModel* CMainViewMulit::logicModel() const
{
    return m_pResourceModel ? m_pResourceModel->GetGroupModel() : nullptr;
}

// --- Divisions ---------------------------------------------------------------

void CMainViewMulit::OnCutBtnNumClicked(int iSplitType)
{
    m_pLayoutController->SelectSplitType(static_cast<SplitTypeData::SplitType>(iSplitType));
}

void CMainViewMulit::OnMWCtrlReDisplay(SplitTypeData::SplitType enumSplitType)
{
    emit signalCurrentLayoutChanged(enumSplitType);
}

void CMainViewMulit::OnCutMoreBtnClicked()
{
    // The popup reads the layout file each time it opens. It is the same file the layout editor
    // was given, so layouts saved since the last opening appear.
    const QString component = QString::fromStdString(
        Base::LocalToUTF8(harrowin::CUserDataPath::Instance().componentPath()));
    m_pSelectCutNum->UpdatetCustomLayoutBtns(component + QStringLiteral("/CustomWidgetLayout.xml"));
    m_pSelectCutNum->setFocusPolicy(Qt::StrongFocus);
    // Showing and adjusting come before the size is read, because the position depends on the
    // final size. The popup's lower right corner lands on the button's upper right corner: with
    // that corner at (1000, 700) and a popup of 300 by 200, it moves to (700, 500).
    m_pSelectCutNum->show();
    m_pSelectCutNum->adjustSize();
    const QPoint topRight = m_ui->m_pBtnCutMore->mapToGlobal(QPoint(m_ui->m_pBtnCutMore->width(), 0));
    m_pSelectCutNum->move(topRight.x() - m_pSelectCutNum->width(), topRight.y() - m_pSelectCutNum->height());
}

void CMainViewMulit::OnEditCustomBtnClicked(bool bAddMode)
{
    m_pCustomLayoutWidget->SetMode(bAddMode ? Glimmet::CAddCustomLayoutWidget::ModeAdd
                                            : Glimmet::CAddCustomLayoutWidget::ModeEdit);
    m_pOverlayFrame->setContent(bAddMode ? tr("AddCustomWindowDivision") : tr("EditCustomWindowDivision"),
        m_pCustomLayoutWidget);
    m_pOverlayFrame->setFixedWidth(kOverlayWidth);
    // Only the height is new here: the overlay keeps its horizontal position, starts at the top
    // and spans the whole page.
    m_pOverlayFrame->setGeometry(m_pOverlayFrame->x(), 0, kOverlayWidth, height());
    m_pShadeFrame->setGeometry(rect());
    m_pShadeFrame->show();
    // The order of the two raises matters: the shade goes above the page, then the overlay above
    // the shade. The other way round the shade would cover the editor.
    m_pShadeFrame->raise();
    m_pOverlayFrame->raise();
    m_pOverlayFrame->onShowFrame();
}

// A change is applied to this page's own layout first, then announced to other listeners, and
// finally passed to the toolbar. The toolbar call is made for each type of change, not just for a
// deletion.
void CMainViewMulit::OnCustomLayoutConfigChanged(
    Glimmet::CAddCustomLayoutWidget::ConfigChangedType enumChangedType, SplitTypeData::SplitType enumSplitType)
{
    m_pLayoutController->OnCustomLayoutChanged(enumChangedType, enumSplitType, m_bActive);
    emit SignalMainViewCustomLayoutConfigChanged(0, enumChangedType, enumSplitType);
    m_ui->m_pSplitBtnContainer->onDeleteCustomLayout();
}

// The message must point to at least two ints: the change type first, the split type second.
// Copying the bytes avoids relying on the alignment of the pointer. The typed overload does the
// work from there, so SignalMainViewCustomLayoutConfigChanged is emitted for these messages too.
void CMainViewMulit::OnCustomLayoutConfigChanged(void* msg)
{
    if (!msg)
        return;
    int values[2] = {};
    std::memcpy(values, msg, sizeof values);
    OnCustomLayoutConfigChanged(static_cast<Glimmet::CAddCustomLayoutWidget::ConfigChangedType>(values[0]),
        static_cast<SplitTypeData::SplitType>(values[1]));
}

void CMainViewMulit::OnCutWindowHide()
{
}

void CMainViewMulit::OnShrinkBtnClicked()
{
    // The flag still holds the old state here, so true means the pane is about to open. It is
    // flipped at the end, before PlaceShrinkButton, which reads the new value.
    if (m_bLeftPaneCollapsed) {
        m_pShrinkBtn->setStyleSheet(QString::fromLatin1(kShrinkHide));
        // Opening the pane restores what m_iPtzAreaState describes instead of showing everything.
        // In state 2 the PTZ panel takes the tree's place, so the tree stays hidden; in state 0
        // only the PTZ header comes back and the panel stays folded.
        m_ui->m_widgetTop->setVisible(m_iPtzAreaState != 2);
        if (IsResourceTabCurrent()) {
            m_ui->m_pFramePTZTab->show();
            if (m_iPtzAreaState != 0)
                m_ui->m_pFramePTZ->show();
        }
        m_ui->widgetGap->hide();
    } else {
        m_pShrinkBtn->setStyleSheet(QString::fromLatin1(kShrinkShow));
        m_ui->m_widgetTop->hide();
        m_ui->m_pFramePTZTab->hide();
        m_ui->m_pFramePTZ->hide();
        m_ui->widgetGap->show();
    }
    m_bLeftPaneCollapsed = !m_bLeftPaneCollapsed;
    PlaceShrinkButton();
}

// Puts the button at half the page's height, on the left edge when the pane is collapsed and
// otherwise just inside the pane's right edge. For a page 800 high, a pane 300 wide and the button
// of 9 by 60 this gives x = 300 - 9 = 291 and y = 400 - 30 = 370. A hidden widget still reports
// its last width, so state 2 works as well.
void CMainViewMulit::PlaceShrinkButton()
{
    if (!m_pShrinkBtn)
        return;
    const QRect page = rect();
    const int x = m_bLeftPaneCollapsed ? page.left() : page.left() + m_ui->m_widgetTop->width() - m_pShrinkBtn->width();
    const int y = page.top() + page.height() / 2 - m_pShrinkBtn->height() / 2;
    m_pShrinkBtn->move(x, y);
    m_pShrinkBtn->show();
    m_pShrinkBtn->raise();
}

// --- Window events -----------------------------------------------------------

bool CMainViewMulit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->m_pWidgetPlayArea) {
        // Escape is consumed here whether or not the play area is in full screen, so it reaches
        // neither the play area nor its parents.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_ui->m_pWidgetPlayArea->ExitFullScreen();
            UpdateFullScreenAction(false);
            return true;
        }
        // The popup is a window of its own and would stay on the screen when the play area is
        // hidden, for example on a change of page. The null test covers events that come while the
        // destructor is running, after the popup is gone.
        if (event->type() == QEvent::Hide && m_pSelectCutNum && m_pSelectCutNum->isVisible())
            m_pSelectCutNum->hide();
    }
    return QFrame::eventFilter(watched, event);
}

void CMainViewMulit::moveEvent(QMoveEvent* event)
{
    QFrame::moveEvent(event);
}

void CMainViewMulit::resizeEvent(QResizeEvent* event)
{
    // Neither frame is in a layout, so both follow the page by hand. The overlay is docked to the
    // right edge: with a page 1600 wide and an overlay of 660 it starts at x = 940.
    m_pShadeFrame->setGeometry(0, 0, width(), height());
    if (m_pCustomLayoutWidget) {
        m_pOverlayFrame->setGeometry(width() - m_pOverlayFrame->width(), 0, m_pOverlayFrame->width(), height());
    }
    PlaceShrinkButton();
    QFrame::resizeEvent(event);
}

// --- Tree --------------------------------------------------------------------

void CMainViewMulit::OnSynCameraTreeSelection(const QItemSelection&, const QItemSelection&)
{
    // The arguments are ignored and the current row is reported instead. A group goes out with its
    // expansion state and a camera with false in its place; a row of another kind, or one without
    // an id, sends nothing.
    const QModelIndex current = m_ui->m_pResource->currentIndex();
    if (!current.isValid())
        return;
    const int kind = current.data(Dorvane::LogicElementKindRole).toInt();
    if (kind == kGroupItem && current.data(Dorvane::LogicGroupIdRole).isValid())
        emit SignalSynCameraTreeSelection(
            current.data(Dorvane::LogicGroupIdRole).toString(), kGroupItem, m_ui->m_pResource->isExpanded(current));
    else if (kind == kCameraItem && current.data(Dorvane::LogicElementIdRole).isValid())
        emit SignalSynCameraTreeSelection(current.data(Dorvane::LogicElementIdRole).toString(), kCameraItem, false);
}

// The receiving end of SignalSynCameraTreeSelection: it selects the row that another view reports.
// Only ids are passed, since model indexes of one view mean nothing in another.
void CMainViewMulit::OnSynchronousSelectStatus(QString idSelectItem, uint uiSelItemType, bool bExpand)
{
    CMainViewGroupModel* model = logicModel();
    QItemSelectionModel* selection = m_ui->m_pResource->selectionModel();
    if (!model || !selection)
        return;
    // The page's own slot is cut off while the row is set. Otherwise the change would be reported
    // back, and two synchronised views could answer each other. The early return above comes
    // before this line, so it cannot leave the slot disconnected.
    disconnect(selection, &QItemSelectionModel::selectionChanged, this, &CMainViewMulit::OnSynCameraTreeSelection);
    QModelIndex source;
    if (uiSelItemType == kGroupItem)
        source = model->GetAreaIndexByAreaID(idSelectItem.toStdString());
    else if (uiSelItemType == kCameraItem)
        source = model->GetElementIndexByElementID(idSelectItem.toStdString());
    QModelIndex mapped;
    // The index found belongs to the group model and must be translated for the view. A row that
    // the filter hides has no counterpart there, and then the selection stays as it is.
    if (source.isValid() && m_pResourceModel->MapFromGroupModel(mapped, source) && mapped.isValid()) {
        m_ui->m_pResource->setCurrentIndex(mapped);
        m_ui->m_pResource->setExpanded(mapped, bExpand);
    }
    // Connected again whether or not a row was found, or the page would stop reporting its own
    // selection.
    connect(selection, &QItemSelectionModel::selectionChanged, this, &CMainViewMulit::OnSynCameraTreeSelection,
        Qt::UniqueConnection);
}

// Unlike OnSynchronousSelectStatus, this leaves the selection slot connected, so a change of row
// made here is also reported through SignalSynCameraTreeSelection.
void CMainViewMulit::OnUpdateGroupTreeSelectedCamera(std::string idCamera)
{
    CMainViewGroupModel* model = logicModel();
    if (idCamera.empty() || !model)
        return;
    QModelIndex mapped;
    const QModelIndex source = model->GetElementIndexByElementID(idCamera);
    if (source.isValid() && m_pResourceModel->MapFromGroupModel(mapped, source) && mapped.isValid())
        m_ui->m_pResource->setCurrentIndex(mapped);
}

// Drops the page's raw pointers to a camera that is leaving the model. The index must still be
// usable at this point, because the kind and the element are read through it; rows other than
// cameras are ignored.
void CMainViewMulit::OnGroupRowsAboutToBeRemoved(const QModelIndex& miGroupIndex)
{
    if (!miGroupIndex.isValid() || miGroupIndex.data(Dorvane::LogicElementKindRole).toInt() != kCameraItem)
        return;
    CMainViewGroupModel* model = logicModel();
    if (!model)
        return;
    auto* camera = dynamic_cast<orvo7731::ICamera*>(model->FindElementByElementIndex(miGroupIndex));
    if (!camera || camera->GetElementType() != orvo7731::IElement::ELEMENT_TYPE_CAMERA || camera->GetID().empty())
        return;
    if (m_pPTZControlWnd->camera() == camera)
        m_pPTZControlWnd->setCamera(nullptr);
    // The camera may be remembered for a tile that the present layout hides. Without this the tile
    // would be restarted later with a pointer to a removed camera.
    ForgetHiddenCamera(camera);
    // The first row becomes current, so the selection does not rest on the row that is going away.
    m_ui->m_pResource->setCurrentIndex(m_pResourceModel->index(0, 0));
}

orvo7731::ICamera* CMainViewMulit::cameraOfIndex(const QModelIndex& index) const
{
    CMainViewGroupModel* model = logicModel();
    const QVariant id = index.data(Dorvane::LogicElementIdRole);
    if (!model || !id.isValid())
        return nullptr;
    return FindCameraByID(id.toString().toStdString());
}

// The pointer belongs to the model and must not be deleted or kept past the camera's removal. An
// element of another type gives null, as does an unknown id, so callers have one test to make.
orvo7731::ICamera* CMainViewMulit::FindCameraByID(const std::string& elementId) const
{
    CMainViewGroupModel* model = logicModel();
    if (!model)
        return nullptr;
    orvo7731::IElement* element = model->FindElementByElementID(elementId);
    if (!element || element->GetElementType() != orvo7731::IElement::ELEMENT_TYPE_CAMERA)
        return nullptr;
    return dynamic_cast<orvo7731::ICamera*>(element);
}

// A group replaces whatever is playing. For a camera the double click works as a switch on the
// current tile: the camera it already shows is stopped, another one takes its place and an idle
// tile becomes current for the next double click.
void CMainViewMulit::onDoubleClicked(const QModelIndex& miResIndex)
{
    CMainViewGroupModel* model = logicModel();
    if (!miResIndex.isValid() || !model)
        return;
    const int kind = miResIndex.data(Dorvane::LogicElementKindRole).toInt();
    if (kind == kGroupItem) {
        const QVariant id = miResIndex.data(Dorvane::LogicGroupIdRole);
        if (!id.isValid())
            return;
        orvo7731::IGroup* group = model->FindAreaByAreaID(id.toString().toStdString());
        if (!group || group->GetID().empty())
            return;
        // Everything is stopped before the group starts. This also clears the curves and listeners
        // of the old cameras, and the subscription at the end then covers the new ones.
        OnStopPreviewBtnClicked();
        m_pMainViewController->StartGroupLiveView(group);
    } else if (kind == kCameraItem) {
        orvo7731::ICamera* camera = cameraOfIndex(miResIndex);
        if (!camera || camera->GetID().empty())
            return;
        CStreamPlayWindow* tile = m_pLayoutController->GetCurrentPlayWindow();
        if (!tile)
            return;
        // Read before the start or stop below, after which the tile would report its new camera or
        // none at all.
        orvo7731::ICamera* before = tile->GetPreviewCamera();
        // The pair of the camera the tile showed: the same pair serves
        // subscribing, curve keys and releasing.
        const CameraPair released = before ? RealtimePairOf(before) : CameraPair();
        if (before && before->GetID() == camera->GetID()) {
            m_pMainViewController->StopPlayWindowLiveView(tile);
        } else {
            m_pMainViewController->StartCameraLiveView(camera, tile, false);
            SelectNextIdleWindow();
        }
        // Released only after the tile has changed, because ReleaseRealtimeTemperature looks at
        // what the tiles show now. If camera A plays in two tiles and one is switched to B, the
        // other still shows A, and A's curve and subscription remain.
        if (!released.first.empty())
            ReleaseRealtimeTemperature(released.first, released.second);
    }
    // This comes last, since the release above may have dropped all listeners when no tile was
    // working. Going through the tiles again registers those that are.
    SubscribeRealtimeTemperatures();
}

// Looks only at the tiles the present layout displays. In a layout of 4 with tiles 0 and 1
// working, tile 2 becomes current. If none of them is idle, the current tile stays, and the next
// camera started from the tree replaces what it shows.
void CMainViewMulit::SelectNextIdleWindow()
{
    const int n = m_pLayoutMgr->GetWndCountByType(m_pLayoutController->GetSplitType());
    QVector<CStreamPlayWindow*> tiles;
    m_pLayoutController->GetPlayWindows(tiles);
    // When the layout displays as many windows as there are tiles, the current tile is left where
    // it is.
    if (n == tiles.size())
        return;
    for (int i = 0; i < n && i < tiles.size(); ++i) {
        CStreamPlayWindow* tile = tiles[i];
        if (tile && !tile->IsWorking()) {
            m_pLayoutController->SetCurrentPlayWindow(tile);
            return;
        }
    }
}

void CMainViewMulit::onRemoteConfig(const QModelIndex& miResIndex)
{
    if (miResIndex.data(Dorvane::LogicElementKindRole).toInt() != kCameraItem)
        return;
    orvo7731::ICamera* camera = cameraOfIndex(miResIndex);
    if (!camera || camera->GetID().empty())
        return;
    // The permission is tested for the device of this camera, not for the function in general, and
    // before the online test. A user without the right is thus turned away before learning whether
    // the device is online.
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    if (!permissions
        || !permissions->verityResPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncDeviceParamCfg, camera->GetDeviceID(), this, 1))
        return;
    if (!camera->IsOnline()) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("TheDeviceIsOffline"), nullptr, false, false, false, false);
        return;
    }
    if (Dorvane::CRemoteConfigController* controller = Dorvane::CRemoteConfigController::Instance())
        controller->ShowWebRemoteConfig(Dorvane::RemoteConfigInfo::OfCamera(*camera), this);
}

// The rename from the menu. It tests the right before the editor opens, so a user without it does
// not type a name in vain.
void CMainViewMulit::onGroupMenuModifyName(const QModelIndex& miResIndex)
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    if (!miResIndex.isValid() || !permissions
        || !permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncGroupManagement, this, Dorvane::kShowNoPrivilegeNotice))
        return;
    // Kept so that an empty entry can be undone in onNameEditingFinished. Clearing the flag next
    // keeps the text of an earlier edit from being taken for this one.
    m_strNameBeforeEdit = miResIndex.data(Qt::EditRole).toString();
    m_bEditedNameValid = false;
    // The row must be current before the edit starts, because the handler of closeEditor asks the
    // view for its current index.
    m_ui->m_pResource->setCurrentIndex(miResIndex);
    m_ui->m_pResource->edit(miResIndex);
}

// Runs at the end of each edit, whether it was opened from the menu or by a click on a selected
// row. The latter does not pass through onGroupMenuModifyName, so the right is tested here again.
void CMainViewMulit::onNameEditingFinished(const QModelIndex& miResIndex)
{
    if (!miResIndex.isValid())
        return;
    const int kind = miResIndex.data(Dorvane::LogicElementKindRole).toInt();
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    if (!permissions
        || !permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncGroupManagement, this, Dorvane::kShowNoPrivilegeNotice))
        return;
    // The editor's text when it was committed, else what the item holds.
    const QString name = (m_bEditedNameValid ? m_strEditedName : miResIndex.data(Qt::EditRole).toString()).trimmed();
    // The committed text is used once; the next edit must deliver its own.
    m_bEditedNameValid = false;
    if (name.isEmpty()) {
        // The item's rectangle is in viewport coordinates, so the viewport does the mapping to the
        // screen. Mapping from the tree itself would be off by its frame and header.
        const QRect item = m_ui->m_pResource->visualRect(miResIndex);
        Glimmet::CToolTip::ShowText(
            m_ui->m_pResource->viewport()->mapToGlobal(item.topLeft()), tr("TheNameIsRequired"), m_ui->m_pResource);
        if (m_pResourceModel)
            m_pResourceModel->setData(miResIndex, m_strNameBeforeEdit, Qt::DisplayRole);
        return;
    }
    // A group may be edited and is checked for an empty name like a camera, but from here on only
    // cameras are handled.
    if (kind != kCameraItem)
        return;
    const std::string groupId = miResIndex.data(Dorvane::LogicGroupIdRole).toString().toStdString();
    const std::string elementId = miResIndex.data(Dorvane::LogicElementIdRole).toString().toStdString();
    const QString oldName = miResIndex.data(Dorvane::LogicElementNameRole).toString();
    const auto type = static_cast<orvo7731::IElement::ElementType>(miResIndex.data(Dorvane::LogicElementTypeRole).toInt());
    // A name that has not really changed sends no request: " Gate " is trimmed to "Gate" and
    // matches the old name. A row that lacks either id cannot be addressed and is dropped as well.
    if (groupId.empty() || elementId.empty() || name == oldName)
        return;
    Dorvane::CGroupMgrInterface groups(std::make_shared<quarrin::CGroupManagerDeletage>(),
        std::make_shared<quarrin::CDeviceManagerDelegate>(), this);
    groups.modifyElementName(groupId, elementId, type, name, oldName, true);
}

void CMainViewMulit::onHideShadeWindow()
{
    if (m_pOverlayFrame)
        m_pOverlayFrame->onHideFrame();
}

// The PTZ area has three states: 0 is folded, 1 shows the panel below the tree, 2 shows the panel
// alone. Each call goes one step down, 2 to 1 to 0, and does nothing at 0, which matters because
// OnPTZNeedGetAbilityFromDevice may call it in any state. The controls work only in state 2 and
// are switched off on leaving it.
void CMainViewMulit::onPTZDown()
{
    if (m_iPtzAreaState == 1) {
        m_ui->m_pBtnDown->setEnabled(false);
        m_ui->m_pFramePTZ->hide();
        m_iPtzAreaState = 0;
    } else if (m_iPtzAreaState == 2) {
        m_ui->m_pBtnUp->setEnabled(true);
        m_pPTZControlWnd->setPTZEnabled(false);
        m_ui->m_widgetTop->show();
        m_iPtzAreaState = 1;
    }
}

// The way up, 0 to 1 to 2. The camera's PTZ abilities are loaded before the panel is shown or
// enabled, so the controls do not come alive ahead of them. The Up button is disabled at the top
// and enabled again by onPTZDown or StopAllWork.
void CMainViewMulit::onPTZUp()
{
    if (m_iPtzAreaState == 1) {
        m_ui->m_widgetTop->hide();
        m_ui->m_pBtnUp->setEnabled(false);
        LoadPTZAbilityIfNeeded();
        m_pPTZControlWnd->setPTZEnabled(true);
        m_ui->m_pLabelPTZ->setFocus();
        m_iPtzAreaState = 2;
    } else if (m_iPtzAreaState == 0) {
        m_ui->m_pBtnDown->setEnabled(true);
        LoadPTZAbilityIfNeeded();
        m_ui->m_pFramePTZ->show();
        m_iPtzAreaState = 1;
    }
}

void CMainViewMulit::onSelectWindowIndex(int)
{
}

void CMainViewMulit::onChooseMinutiaeType(QString)
{
}

void CMainViewMulit::onChooseRule(QString ruleName)
{
    m_strChosenRule = ruleName;
}

// Tells OnShrinkBtnClicked whether the PTZ area belongs to the page on view: when another tab is
// current, opening the pane must not bring the PTZ frames with it.
bool CMainViewMulit::IsResourceTabCurrent() const
{
    return m_ui->m_widgetTop->currentIndex() == 0;
}

// The two arguments have opposite senses: the first shows the header, the second hides the panel.
// Passing true, true leaves the header alone on view. m_iPtzAreaState is not changed, so the next
// Up or Down starts from the state before this call.
void CMainViewMulit::SetPtzAreaVisible(bool headerVisible, bool panelHidden)
{
    m_ui->m_pFramePTZTab->setVisible(headerVisible);
    m_ui->m_pFramePTZ->setVisible(!panelHidden);
}

// --- "CustomConfig.ini" ------------------------------------------------------

QString CMainViewMulit::CustomConfigPath()
{
    return QString::fromStdString(Base::LocalToUTF8(harrowin::CUserDataPath::Instance().componentPath()))
        + QStringLiteral("CustomConfig.ini");
}

// True means that the file exists, not that it holds the key. For a missing key the value comes
// back as an invalid QVariant, which the caller has to test. When the file is missing the result
// is false and the value is left as it was.
bool CMainViewMulit::ReadCustomConfig(QVariant& value, const std::string& key) const
{
    const QString path = CustomConfigPath();
    if (!QFileInfo::exists(path))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    value = settings.value(QString::fromStdString(key));
    return true;
}

bool CMainViewMulit::WriteCustomConfig(const std::string& key, const QVariant& value)
{
    QSettings settings(CustomConfigPath(), QSettings::IniFormat);
    settings.setValue(QString::fromStdString(key), value);
    // Without sync the setting may be written later, and the status read next would say nothing
    // about the write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// --- Live view, sound, PTZ and dialogs ---------------------------------------

void CMainViewMulit::StopAllLiveView()
{
    m_pMainViewController->StopAllLiveView();
    // The remembered cameras must go too, or OnDealHideWndDataWithMap would start them again as
    // soon as a larger layout brings their tiles back.
    m_hiddenWindows.clear();
}

// Brings the page back to its starting state: no streams, no curves or subscriptions, no camera on
// the PTZ panel and the PTZ area in state 0. The curve panel is reset even if no tile was working,
// as curves can outlast their streams.
void CMainViewMulit::StopAllWork()
{
    if (HasWorkingPlayWindow())
        StopAllLiveView();
    resetCurvePanel();
    m_pPTZControlWnd->setCamera(nullptr);
    m_pPTZControlWnd->setPTZEnabled(false);
    m_ui->m_pFramePTZ->hide();
    m_ui->m_pBtnDown->setEnabled(false);
    m_ui->m_pBtnUp->setEnabled(true);
    // A collapsed pane stays collapsed. OnShrinkBtnClicked shows the tree later on, because the
    // state set below is no longer 2.
    if (!m_bLeftPaneCollapsed)
        m_ui->m_widgetTop->show();
    m_iPtzAreaState = 0;
}

bool CMainViewMulit::StartLiveViewInTile(orvo7731::ICamera* camera, CStreamPlayWindow* tile, int flag)
{
    // A null camera gives false without a call to the controller. Any flag other than 0 counts as
    // true.
    return camera && m_pMainViewController->StartCameraLiveView(camera, tile, flag != 0);
}

bool CMainViewMulit::HasWorkingPlayWindow() const
{
    return m_pMainViewController->HasWorkingPlayWindow();
}

void CMainViewMulit::afterDropStart()
{
    // A camera started by a drop gets its real-time temperatures as one
    // started from the tree does.
    SubscribeRealtimeTemperatures();
}

// Answers the layout controller's request to play a camera in a given window. It does not act as a
// switch the way onDoubleClicked does: the start is requested even if the tile already shows this
// camera, and the current tile is not moved on.
void CMainViewMulit::OnStartCameraLiveView(std::string idCamera, int iPlayWindowIndex)
{
    if (!logicModel() || idCamera.empty())
        return;
    CStreamPlayWindow* tile = m_pLayoutController->GetPlayWindowByIndex(iPlayWindowIndex);
    orvo7731::ICamera* camera = FindCameraByID(idCamera);
    if (!tile || !camera)
        return;
    m_pMainViewController->StartCameraLiveView(camera, tile, false);
    afterDropStart();
}

// Unlike a double click on the group, this does not stop the running views first; the controller
// is given the group as things stand.
void CMainViewMulit::OnStartGroupLiveView(std::string idGroup)
{
    CMainViewGroupModel* model = logicModel();
    if (!model || idGroup.empty())
        return;
    orvo7731::IGroup* group = model->FindAreaByAreaID(idGroup);
    if (!group)
        return;
    m_pMainViewController->StartGroupLiveView(group);
    afterDropStart();
}

// Serves the Stop button and, in onDoubleClicked, the change to a group. The streams end first,
// then the curves and listeners that depended on them.
void CMainViewMulit::OnStopPreviewBtnClicked()
{
    StopAllLiveView();
    resetCurvePanel();
}

void CMainViewMulit::OnExangePlayWindow(int iPlayWindowFrom, int iPlayWindowTo)
{
    m_pMainViewController->ExchangePlayWindows(iPlayWindowFrom, iPlayWindowTo);
}

void CMainViewMulit::OnUpdatePlayWindowStreamType(int iPlayWindowIndex)
{
    if (CStreamPlayWindow* tile = m_pLayoutController->GetPlayWindowByIndex(iPlayWindowIndex))
        m_pMainViewController->SetPlayWindowStreamType(tile);
}

// Keeps streams running only in tiles that can be seen. Going from 16 windows to 4 stops windows 4
// to 15 and remembers their cameras; going back to 16 starts them again. When one window is
// maximized, only that one, nWndNoSelected, counts as visible.
void CMainViewMulit::OnDealHideWndDataWithMap(int nWndNoSelected)
{
    QVector<CStreamPlayWindow*> tiles;
    m_pLayoutController->GetPlayWindows(tiles);
    const int shown = m_pLayoutMgr->GetWndCountByType(m_pLayoutController->GetSplitType());
    const bool maximized = m_pLayoutMgr->IsMaximized();
    for (int i = 0; i < tiles.size(); ++i) {
        CStreamPlayWindow* tile = tiles[i];
        if (!tile)
            continue;
        // Two numbers are in play: w is the window's place on the screen and decides visibility,
        // while i is the tile's place in the list and is the key of m_hiddenWindows. They can
        // differ, so they must not be exchanged.
        const int w = tile->GetWindowIndex();
        const bool visible = w >= 0 && w <= 63 && w < shown && (!maximized || w == nWndNoSelected);
        if (visible) {
            // The entry is removed before the start, so the camera is resumed once. A null camera
            // means that the tile was idle or that its camera has been removed since, and then
            // nothing is started.
            if (m_hiddenWindows.contains(i)) {
                orvo7731::ICamera* camera = m_hiddenWindows.value(i);
                m_hiddenWindows.remove(i);
                if (camera)
                    m_pMainViewController->StartCameraLiveView(camera, tile, false);
            }
        } else {
            // This may run several times while a tile is hidden. After the first stop the tile may
            // have no camera to report, so a camera already remembered is not overwritten. An
            // entry holding null is refreshed, since the tile may have been given a camera
            // meanwhile.
            if (!m_hiddenWindows.contains(i) || !m_hiddenWindows.value(i))
                m_hiddenWindows.insert(i, tile->GetPreviewCamera());
            m_pMainViewController->StopPlayWindowLiveView(tile);
        }
    }
}

// Sets the pointer to null instead of removing the entry, which also avoids changing the map while
// walking it. The loop does not stop at the first match, because one camera can be hidden in
// several tiles.
void CMainViewMulit::ForgetHiddenCamera(orvo7731::ICamera* camera)
{
    for (auto it = m_hiddenWindows.begin(); it != m_hiddenWindows.end(); ++it)
        if (it.value() == camera)
            it.value() = nullptr;
}

// The event may come from any tile, but the sound controls are redrawn for the current one. States
// that are not listed leave them alone.
void CMainViewMulit::OnUpdateLiveViewState(const OrvoPlayWindow::CLiveViewEvent& eventLiveView)
{
    switch (eventLiveView.GetState()) {
    case 0:
    case 1:
    case 10:
    case 11:
    case 12:
        UpdateSoundControls();
        break;
    default:
        break;
    }
}

void CMainViewMulit::OnUpdateSoundState()
{
    UpdateSoundControls();
}

// Takes the controls' state from the current tile, so it has to run after each change of tile,
// stream or sound. With no current tile the controls stay as they were.
void CMainViewMulit::UpdateSoundControls()
{
    CStreamPlayWindow* tile = m_pLayoutController->GetCurrentPlayWindow();
    if (!tile)
        return;
    orvo7731::ICamera* camera = tile->GetPreviewCamera();
    // A zero channel has the volume button disabled even while it plays. An idle tile disables it
    // too.
    const bool zeroChannel
        = camera && camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL;
    Glimmet::CVolumeButton* button = m_ui->m_pVolumeBtn;
    button->setEnabled(tile->IsWorking() && !zeroChannel);
    Lantor::CPreviewICamera* preview = tile->GetLiveViewController() ? tile->GetLiveViewController()->GetPreview() : nullptr;
    if (preview && preview->IsOpenSound()) {
        button->OpenSound();
        button->setToolTip(tr("CancelTheMute"));
        button->SetVolume(preview->GetVolume());
    } else {
        button->CloseSound();
        button->setToolTip(tr("Mute"));
    }
}

void CMainViewMulit::OnOpenVoice(bool bOpen)
{
    CStreamPlayWindow* tile = m_pLayoutController->GetCurrentPlayWindow();
    CLiveViewController* controller = tile ? tile->GetLiveViewController() : nullptr;
    if (!controller)
        return;
    // Opening goes through the live view controller, closing goes straight to the preview and only
    // if its sound is on. The button is then redrawn from the real state, so a failed opening does
    // not leave it showing sound.
    if (bOpen) {
        controller->OpenSound();
    } else if (Lantor::CPreviewICamera* preview = controller->GetPreview()) {
        if (preview->IsOpenSound())
            preview->CloseSound();
    }
    UpdateSoundControls();
}

void CMainViewMulit::OnVolumeChanged(int iValue)
{
    CStreamPlayWindow* tile = m_pLayoutController->GetCurrentPlayWindow();
    CLiveViewController* controller = tile ? tile->GetLiveViewController() : nullptr;
    Lantor::CPreviewICamera* preview = controller ? controller->GetPreview() : nullptr;
    // An unchanged value ends here. This also breaks the circle in which UpdateSoundControls sets
    // the button and the button reports that value back as a change.
    if (!preview || iValue == preview->GetVolume())
        return;
    // Negative values are raised to 0 before the cast; -1 would otherwise turn into 65535.
    preview->SetVolume(static_cast<unsigned short>(std::max(0, iValue)));
}

void CMainViewMulit::OnPTZNeedGetAbilityFromDevice()
{
    onPTZDown();
}

void CMainViewMulit::LoadPTZAbilityIfNeeded()
{
    CPTZControlWnd* panel = m_pPTZControlWnd;
    if (!panel || !panel->GetValidCamera() || !panel->getAbilityFromCache(panel->GetValidCamera()))
        return;
    // The camera is asked for again inside the task, as it may have been cleared since the test
    // above. Holding the raw panel pointer works because RunInChaseDialog does not return before
    // the task has ended.
    RunInChaseDialog(
        [panel] {
            if (orvo7731::ICamera* camera = panel->GetValidCamera())
                panel->getAbilityFromDevice(camera);
        },
        this, true);
}

// The modal dialogs of this page all pass through here, so a runner that has been set can stand in
// for exec(). It must return a QDialog result code: onTempSelectBtnClicked compares the value with
// Accepted.
int CMainViewMulit::runDialog(QDialog* dialog)
{
    return m_dialogRunner ? m_dialogRunner(dialog) : dialog->exec();
}

// Runs a slow task on a thread of Qt's global pool while a waiting dialog keeps the window
// painted. To the caller it is still a blocking call, so objects that the task refers to need only
// outlive it. The dialog has its own event loop, however, so other slots of the page can run in
// the meantime.
void CMainViewMulit::RunInChaseDialog(const std::function<void()>& task, QWidget* parent, bool withShade)
{
    // Stays null when no shade is wanted or the parent has no independent window; the cleanup at
    // the end tests for this.
    Glimmet::CShadeFrame* shade = nullptr;
    if (withShade) {
        if (QWidget* window = Glimmet::GetIndependentWindow(parent)) {
            shade = new Glimmet::CShadeFrame(window);
            shade->showShade();
        }
    }
    Glimmet::CChaseDialog dialog(parent, QString::fromLatin1(kLoadingGif), processingText(), false);
    QFutureWatcher<void> watcher;
    // Connected before the future is set, so that the finished signal cannot be missed.
    connect(&watcher, &QFutureWatcher<void>::finished, &dialog, &Glimmet::CChaseDialog::OnImmediatelyStopChase);
    watcher.setFuture(QtConcurrent::run(task));
    // A task that ended before the dialog runs still closes it.
    if (!watcher.isFinished())
        runDialog(&dialog);
    // Needed even after the dialog has closed, as it may close for another reason than the end of
    // the task. Returning early would let the task use objects that the caller then deletes, such
    // as the dialog in OnTwoColorTempConfigShow.
    watcher.waitForFinished();
    if (shade) {
        shade->hideShade();
        delete shade;
    }
}

void CMainViewMulit::OnTempConfigShow(std::string strCameraGUID)
{
    // One dialog is kept and reused for all cameras; loadCameraConfig fills it anew at each
    // opening. The guarded pointer notices if the owning window has destroyed the dialog, and then
    // a new one is made.
    if (!m_pTempConfigDialog)
        m_pTempConfigDialog = new CTempConfigDialog(Glimmet::GetParentWindow(this));
    CTempConfigDialog* dialog = m_pTempConfigDialog;
    if (!dialog)
        return;
    // The timers may fire after the page has gone. They hold this guarded pointer, and the delay
    // is copied out, so the lambdas do not read a member through a dead page.
    QPointer<CMainViewMulit> page(this);
    const int delay = m_iClearDelayMs;
    // Connected for this opening only: later openings for other cameras
    // must not clear this camera's tables.
    const QMetaObject::Connection presets = connect(dialog, &CTempConfigDialog::SignalCallPreSet, this,
        [page, strCameraGUID, delay](int) {
            // Each preset call starts a timer of its own, so three calls in a row clear the tables
            // three times, each one delay after its call.
            QTimer::singleShot(delay, page, [page, strCameraGUID] {
                if (page)
                    page->OnClearTempTable(strCameraGUID);
            });
        });
    dialog->loadCameraConfig(strCameraGUID);
    runDialog(dialog);
    disconnect(presets);
    // Once the dialog is closed the tables are cleared one more time, whether or not a preset was
    // called, so rows of rules changed in the dialog do not linger. Rows still measured come back
    // with the next records.
    QTimer::singleShot(delay, this, [page, strCameraGUID] {
        if (page)
            page->OnClearTempTable(strCameraGUID);
    });
}

// This dialog is made anew for each opening and bound to one camera. Its parameters are read in
// the background first, so runDialog shows it already filled. As the page keeps no pointer to it,
// it is deleted right after it closes.
void CMainViewMulit::OnTwoColorTempConfigShow(std::string strCameraGUID)
{
    auto* dialog = new CHighTempConfigDlg(strCameraGUID, Glimmet::GetParentWindow(this));
    RunInChaseDialog([this, dialog] { LoadHighTempParams(dialog); }, this, false);
    runDialog(dialog);
    delete dialog;
}

// Called from the background thread that RunInChaseDialog starts, not from the GUI thread.
void CMainViewMulit::LoadHighTempParams(CHighTempConfigDlg* dialog)
{
    if (dialog)
        dialog->loadTempParams();
}

// --- Full screen -------------------------------------------------------------

void CMainViewMulit::OnFullScreenBtnClicked()
{
    // The button and the menu action both ask the play area for its state and keep none of their
    // own. Leaving full screen with Escape therefore cannot put them out of step.
    SetFullScreen(!m_ui->m_pWidgetPlayArea->IsFullScreen());
}

void CMainViewMulit::OnFullScreenActionTriggered()
{
    SetFullScreen(!m_ui->m_pWidgetPlayArea->IsFullScreen());
}

void CMainViewMulit::SetFullScreen(bool on)
{
    if (!on) {
        m_ui->m_pWidgetPlayArea->ExitFullScreen();
        UpdateFullScreenAction(false);
        return;
    }
    m_ui->m_pWidgetPlayArea->EnterFullScreen();
    // The action and the tiles are updated before the notice runs, because runDialog blocks until
    // the notice is closed.
    UpdateFullScreenAction(true);
    if (CFullScreenNotifyWidget* notice = m_pNotify) {
        // The notice should appear on the screen that holds the play area. screenAt gives null
        // when the point lies on no screen, hence the fallback to the widget's own screen.
        QScreen* screen = QGuiApplication::screenAt(
            m_ui->m_pWidgetPlayArea->mapToGlobal(m_ui->m_pWidgetPlayArea->rect().center()));
        if (!screen)
            screen = m_ui->m_pWidgetPlayArea->screen();
        if (screen) {
            // The notice is centred on the whole screen. At 1920 by 1080 from the origin, QRect
            // gives the centre as (959, 539), so a notice of 400 by 100 moves to (759, 489).
            const QPoint centre = screen->geometry().center();
            notice->move(centre.x() - notice->width() / 2, centre.y() - notice->height() / 2);
        }
        notice->raise();
        runDialog(notice);
    }
    // The notice took the activation and gives it to no one when it hides;
    // the play area's window must be active again, or Escape and Ctrl+L
    // reach none of its widgets.
    m_ui->m_pWidgetPlayArea->activateWindow();
    m_ui->m_pWidgetPlayArea->setFocus();
}

// The action's text and icon name what a click will do, so in full screen they offer the way out.
// The same state then goes to each tile the layout controller holds; tiles added later get it from
// SetPlayWindows.
void CMainViewMulit::UpdateFullScreenAction(bool on)
{
    if (!m_pFullScreenAction)
        return;
    if (on) {
        m_pFullScreenAction->setText(tr("QuitFullScreen"));
        m_pFullScreenAction->setIcon(QIcon(QString::fromLatin1(kFullScreenExitIcon)));
    } else {
        m_pFullScreenAction->setText(tr("FullScreen"));
        m_pFullScreenAction->setIcon(QIcon(QString::fromLatin1(kFullScreenIcon)));
    }
    if (!m_pLayoutController)
        return;
    QVector<CStreamPlayWindow*> tiles;
    m_pLayoutController->GetPlayWindows(tiles);
    for (CStreamPlayWindow* tile : tiles)
        if (tile)
            tile->SetFullScreen(on);
}

// --- Curve panel -------------------------------------------------------------

void CMainViewMulit::setUpCurvePanel()
{
    HideAllCurveLegends();
    // The curves carry the service's values, converted into the unit in use
    // (the one last loaded), not into a unit still waiting for the restart.
    m_strUnitText
        = TempUnitSignInUse(CClientConfigMgr::Instance() ? CClientConfigMgr::Instance()->getSystemConfig() : nullptr);
    // The chart widget owns the model from here on.
    m_pCurveModel = new publicchartwork::SourceDataModel();
    // The model has to be in place before applyChartConfig, which returns at once without one. The
    // unit text was set just above for the same reason.
    m_ui->tempCurve->setDataModel(m_pCurveModel);
    applyChartConfig();
    // The height during construction is not the final one, but the splitter treats the sizes as
    // proportions. A height of 800 gives 560 and 240, and the share of 70 to 30 holds when the
    // page grows.
    m_ui->splitter->setSizes({ int(height() * 0.7), int(height() * 0.3) });
}

// Builds the whole configuration anew at each call, since the axis titles are translated and must
// follow a language change. The unit is not read again here: m_strUnitText keeps the value taken
// at construction, in line with the values on the curves.
void CMainViewMulit::applyChartConfig()
{
    if (!m_pCurveModel)
        return;
    const QString unit = m_strUnitText;
    publicchartwork::ChartConfig config;
    config.chartKind = 1;
    config.xTitle = tr("Time").toStdString();
    config.yTitle = (tr("Thermometry") + QStringLiteral("(") + unit + QStringLiteral(")")).toStdString();
    config.unit = unit.toStdString();
    config.flag1 = 0;
    config.flag2 = 1;
    config.flag3 = 0;
    config.updateMode = 1;
    config.updateInterval = 500;
    m_ui->tempCurve->setChartConfig(config);
}

// Drops the listeners, the curves, the page's own records of them and the legends together. They
// describe the same curves, so clearing just some of them would leave, say, a legend without a
// line.
void CMainViewMulit::resetCurvePanel()
{
    if (CTempDataManager* manager = CTempDataManager::Instance())
        manager->clearRealTimeTempListeners();
    if (m_pCurveModel) {
        m_pCurveModel->clear();
        m_pCurveModel->drawnCurveCount = 0;
    }
    // With its flag still set, a camera shown again would get no automatic curve:
    // AddRealtimeCurveSeries draws one only while the flag is false.
    m_curveCreated.clear();
    m_curveRules.clear();
    HideAllCurveLegends();
}

void CMainViewMulit::OnTempWidgetOpenBtnClicked()
{
    m_ui->TempCurvesWidget->setVisible(!m_ui->TempCurvesWidget->isVisible());
}

void CMainViewMulit::OnTempWidgetCloseBtnClicked()
{
    m_ui->TempCurvesWidget->hide();
}

// Clears the table in each working tile that shows this camera, so a camera playing in two tiles
// is cleared in both. Idle tiles are passed over.
void CMainViewMulit::OnClearTempTable(std::string strCameraGUID)
{
    QVector<CStreamPlayWindow*> tiles;
    m_pLayoutController->GetPlayWindows(tiles);
    for (CStreamPlayWindow* tile : tiles) {
        if (!tile || !tile->IsWorking())
            continue;
        orvo7731::ICamera* camera = tile->GetPreviewCamera();
        if (camera && camera->GetID() == strCameraGUID)
            tile->ClearTempTable();
    }
}

// The current tile is looked up when the delay has run out, not when the preset was called. If the
// user has picked another tile meanwhile, the tables of that tile's camera are cleared.
void CMainViewMulit::ClearCurrentTempTable()
{
    CStreamPlayWindow* tile = m_pLayoutController->GetCurrentPlayWindow();
    if (!tile)
        return;
    if (orvo7731::ICamera* camera = tile->GetPreviewCamera())
        OnClearTempTable(camera->GetID());
}

void CMainViewMulit::onDelayClearTempTable()
{
    QPointer<CMainViewMulit> page(this);
    QTimer::singleShot(m_iClearDelayMs, this, [page] {
        if (page)
            page->ClearCurrentTempTable();
    });
}

void CMainViewMulit::OnDeleteTempCurve(std::pair<std::string, int> cameraPair)
{
    RemoveRealtimeCurveSeries(cameraPair);
}

void CMainViewMulit::onClosedPlayWindow(orvo7731::ICamera* pCamera)
{
    if (!pCamera)
        return;
    // The pair may still be on view in another tile; ReleaseRealtimeTemperature checks this before
    // it removes anything.
    const CameraPair pair = RealtimePairOf(pCamera);
    ReleaseRealtimeTemperature(pair.first, pair.second);
}

// Opens the history page with a search already filled in for the curves on display. Without a
// drawn curve there is nothing to search for, so only a notice appears.
void CMainViewMulit::OnHistoryBtnClicked()
{
    if (!m_pCurveModel || m_pCurveModel->drawnCurveCount == 0) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            QCoreApplication::translate("QObject", "NotChoosedCamera"), this, false, false, false, false);
        return;
    }
    // A signal reaches only receivers that are already connected, so the history page is opened
    // before the conditions are sent at the end.
    CMainWindowManager::Instance()->openFrame(QStringLiteral("History"), QString());
    // Today on the local calendar; one entry per camera rule with the union
    // of its shown measures (the first curve's colour preferred).
    const auto today = searchPeriodOf(kIntervalDay, QDateTime::currentDateTime());
    SearchConditions conditions;
    conditions.compareType = SearchConditions::kCompareByRule;
    for (const auto& pair : m_curveRules)
        for (const RealtimeCurveRule& curve : pair.second) {
            auto same = std::find_if(conditions.rules.begin(), conditions.rules.end(),
                [&curve](const SearchRuleCondition& r) {
                    return r.cameraGuid == curve.cameraId && r.ruleName == curve.ruleName;
                });
            // A rule drawn with two measures becomes one entry. If rule R1 of a camera has a
            // maximum and an average curve, the first creates the entry with its colour and the
            // second just marks its type on it.
            if (same != conditions.rules.end()) {
                same->markItemType(curve.itemType);
                continue;
            }
            SearchRuleCondition rule;
            rule.cameraGuid = curve.cameraId;
            rule.cameraName = curve.cameraName;
            rule.ruleName = curve.ruleName;
            rule.markItemType(curve.itemType);
            rule.color = curve.color;
            rule.beginTime = today.first;
            rule.endTime = today.second;
            rule.intervalType = kIntervalDay;
            conditions.rules.push_back(rule);
        }
    if (MainViewMuiltToTempSearchWidget* relay = MainViewMuiltToTempSearchWidget::Instance())
        emit relay->signalSearchTempHistory(conditions);
}

void CMainViewMulit::onTempSelectBtnClicked()
{
    // The last dialog is not deleted when it closes but here, at the next opening, or with the
    // page as its parent.
    delete m_pRuleDialog.data();
    if (!m_pCurveModel)
        return;
    // A full copy of the colour pool, not a reference. The dialog works on the live model and may
    // take or return colours while it is open; putting the copy back after a cancel undoes this.
    const publicchartwork::SeriesColorPool snapshot = *m_pCurveModel->colorPool;
    auto* dialog = new RulerTempCurveCfgDlg(m_pCurveModel, this);
    m_pRuleDialog = dialog;
    if (runDialog(dialog) != QDialog::Accepted) {
        *m_pCurveModel->colorPool = snapshot;
        return;
    }
    // An accepted choice replaces the previous one as a whole. The page's rules, the model's rule
    // map and the count of drawn curves have to change together, as later steps rely on their
    // agreement.
    m_curveRules = dialog->getTempCurveItems();
    m_pCurveModel->setTempFeatureRuleMap(dialog->getTempFeatureRuleMap());
    m_pCurveModel->drawnCurveCount = dialog->getSelectedCount();
    HideAllCurveLegends();
    for (const auto& pair : m_curveRules)
        for (const RealtimeCurveRule& curve : pair.second) {
            publicchartwork::SeriesTimeRange range;
            range.title = curve.cameraName;
            range.label = curve.ruleName
                + publicchartwork::SourceDataModel::getTempTypeName(curve.itemType).toStdString();
            // The key has to be built from the same parts as in AppendRealtimeCurvePoints, or
            // samples would not find the series set up here.
            m_pCurveModel->setSeriesTimeRange(
                publicchartwork::SourceDataModel::curveKey(pair.first.first, pair.first.second, curve.itemType,
                    curve.ruleName),
                range);
        }
    // The legends were all hidden above and are shown again for the drawn items only. A pair
    // without a stored camera name is left out. The text is joined without separators: camera
    // "Cam1" and rule "R1" give "Cam1R1" followed by the name of the measure.
    for (const auto& pair : dialog->getTempFeatureRuleMap()) {
        const auto names = m_pCurveModel->getSeriesName(pair.first);
        if (names.second.empty())
            continue;
        for (const auto& rule : pair.second)
            for (const publicchartwork::CurveRuleItem& item : rule.second)
                if (item.drawn)
                    SetCurveLegend(item.color, true,
                        QString::fromUtf8((names.second + rule.first).c_str())
                            + publicchartwork::SourceDataModel::getTempTypeName(item.itemType));
    }
}

// Each curve colour has a fixed square and label in the form, so the colour alone selects them. A
// value outside the listed colours is ignored. RemoveRealtimeCurveSeries passes false and an empty
// text, which clears the old text and tip as well.
void CMainViewMulit::SetCurveLegend(int color, bool visible, const QString& text)
{
    QLabel* square = nullptr;
    QLabel* label = nullptr;
    switch (color) {
    case publicchartwork::kCurveDarkBlue:
        square = m_ui->m_pDarkBlueLabel;
        label = m_ui->m_pDarkBlueLegendLabel;
        break;
    case publicchartwork::kCurveRed:
        square = m_ui->m_pRedLabel;
        label = m_ui->m_pRedLegendLabel;
        break;
    case publicchartwork::kCurveOrange:
        square = m_ui->m_pOrangeLabel;
        label = m_ui->m_pOrangeLegendLabel;
        break;
    case publicchartwork::kCurveLightBlue:
        square = m_ui->m_pLightBlueLabel;
        label = m_ui->m_pLightBlueLegendLabel;
        break;
    case publicchartwork::kCurvePink:
        square = m_ui->m_pPinkLabel;
        label = m_ui->m_pPinkLegendLabel;
        break;
    case publicchartwork::kCurveYellow:
        square = m_ui->m_pYellowLabel;
        label = m_ui->m_pYellowLegendLabel;
        break;
    default:
        return;
    }
    square->setVisible(visible);
    label->setVisible(visible);
    // The legend's room is fixed: a long text is cut with an ellipsis and
    // shown whole in the tip.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->maximumWidth()));
    label->setToolTip(text);
}

// Only the visibility changes. The old texts stay in the labels until SetCurveLegend writes new
// ones.
void CMainViewMulit::HideAllCurveLegends()
{
    for (QLabel* label : { m_ui->m_pDarkBlueLabel, m_ui->m_pDarkBlueLegendLabel, m_ui->m_pRedLabel,
             m_ui->m_pRedLegendLabel, m_ui->m_pOrangeLabel, m_ui->m_pOrangeLegendLabel, m_ui->m_pLightBlueLabel,
             m_ui->m_pLightBlueLegendLabel, m_ui->m_pPinkLabel, m_ui->m_pPinkLegendLabel, m_ui->m_pYellowLabel,
             m_ui->m_pYellowLegendLabel })
        label->hide();
}

// --- Real-time temperatures --------------------------------------------------

CameraPair CMainViewMulit::RealtimePairOf(orvo7731::ICamera* camera)
{
    // A null camera gives a pair with an empty device id, which onDoubleClicked reads as nothing
    // to release.
    if (!camera)
        return CameraPair();
    const orvo7731::CameraInfo info = camera->GetCameraInfo();
    return { info.strDeviceID, info.iChannelNo };
}

// Hands one batch of rule records to the tiles. One record can reach several tiles when they show
// the same channel, and one tile can take several records, one row for each rule.
void CMainViewMulit::UpdatePlayWindowTemperature(const std::vector<RealtimeRuleTemp>& records)
{
    if (records.empty())
        return;
    QVector<CStreamPlayWindow*> tiles;
    m_pLayoutController->GetPlayWindows(tiles);
    for (CStreamPlayWindow* tile : tiles) {
        if (!tile || !tile->IsWorking())
            continue;
        orvo7731::ICamera* camera = tile->GetPreviewCamera();
        if (!camera)
            continue;
        // Most tiles show other devices: their full description is read
        // only when the device matches.
        const std::string deviceId = camera->GetDeviceID();
        bool sameDevice = false;
        for (const RealtimeRuleTemp& record : records)
            if (record.deviceId == deviceId) {
                sameDevice = true;
                break;
            }
        if (!sameDevice)
            continue;
        // A tile shows the rules of its camera's temperature channel only.
        const orvo7731::CameraInfo info = camera->GetCameraInfo();
        for (const RealtimeRuleTemp& record : records) {
            if (record.deviceId != info.strDeviceID || record.channelNo != info.iChannelNo || record.items.empty())
                continue;
            // A record takes one of three ways. An item of type 3 with capability 1 is shown as a
            // single temperature, and the first such item wins. Items of type 3 without that
            // capability show nothing. A record with no item of type 3 becomes a row of the table.
            bool hasPoint = false;
            bool measuredPoint = false;
            float pointValue = 0.0f;
            for (const RealtimeTempItem& item : record.items) {
                if (item.itemType != 3)
                    continue;
                hasPoint = true;
                if (item.capability == 1) {
                    measuredPoint = true;
                    pointValue = item.value;
                    break;
                }
            }
            if (measuredPoint) {
                tile->ShowSingleTemperature(pointValue, info.strCameraName);
                continue;
            }
            if (hasPoint)
                continue;
            OrvoPlayWindow::TempPreviewRow row;
            row.strRuleName = utf8RuleName(record.ruleName);
            // Types 0, 1 and 2 fill maximum, minimum and average. Items (0, 36.5), (1, 20.1) and
            // (2, 28.0) give the row 36.5, 20.1, 28.0; a missing type leaves a 0 in its column.
            row.fMax = lastValueOf(record.items, 0);
            row.fMin = lastValueOf(record.items, 1);
            row.fAvg = lastValueOf(record.items, 2);
            tile->UpdateTempTable(row);
        }
    }
}

// Registers the rules of a channel in the curve model and draws at most one curve for the camera
// of its own accord. The remaining rules are stored undrawn, so that the user can pick them in the
// curve dialog.
void CMainViewMulit::AddRealtimeCurveSeries(const RealtimeChannelTemp& channel)
{
    if (!m_pCurveModel || !m_pMainViewController)
        return;
    const CameraPair pair { channel.deviceId, channel.channelNo };
    // This is a working copy. New rules are added to it and it is written back once at the end, so
    // the model does not see a half-filled set.
    publicchartwork::CurveRules rules = m_pCurveModel->getTempFeatureRules(pair);
    // Rules seen before change nothing (the pair's names were stored when
    // they came): the camera is looked up only for new ones.
    bool anyNew = false;
    for (const auto& rule : channel.rules)
        if (!rules.count(utf8RuleName(rule.first))) {
            anyNew = true;
            break;
        }
    if (!anyNew)
        return;
    orvo7731::ICamera* camera = m_pMainViewController->FindCameraByDeviceChannel(channel.deviceId, channel.channelNo);
    if (!camera)
        return;
    const orvo7731::CameraInfo info = camera->GetCameraInfo();
    // The camera's id and name are stored for the pair before any rule is; onTempSelectBtnClicked
    // later builds its legends from this name.
    m_pCurveModel->setSeriesName(pair, { info.strCameraID, info.strCameraName });
    bool changed = false;
    for (const auto& rule : channel.rules) {
        const std::string ruleName = utf8RuleName(rule.first);
        if (rules.count(ruleName))
            continue;
        // The first item with capability 1 decides which measure the rule's curve shows. With
        // items of type 0 without the capability and type 2 with it, the curve shows type 2.
        int curveType = -1;
        for (const RealtimeTempItem& item : rule.second)
            if (item.capability == 1) {
                curveType = item.itemType;
                break;
            }
        // A rule without a measured item gets no curve; the rules after it
        // still do.
        if (curveType < 0 || curveType == 4)
            continue;
        int color = 0;
        bool created = false;
        // The reference points into the map, and a pair that is not there yet is added with false.
        // Setting it below is what limits the camera to one automatic curve.
        bool& pairCreated = m_curveCreated[pair];
        // With two new rules R1 and R2, R1 takes a colour and is drawn, while R2 finds the flag
        // set and is stored with colour 0. At the overall limit kMaxCurves no colour is taken and
        // the flag stays false, so a rule that appears later can still be drawn once there is
        // room.
        if (!pairCreated && m_pCurveModel->drawnCurveCount < RulerTempCurveCfgDlg::kMaxCurves) {
            color = m_pCurveModel->colorPool->takeColor();
            pairCreated = true;
            created = true;
            ++m_pCurveModel->drawnCurveCount;
            const QString typeName = publicchartwork::SourceDataModel::getTempTypeName(curveType);
            SetCurveLegend(color, true, QString::fromUtf8((info.strCameraName + ruleName).c_str()) + typeName);
            publicchartwork::SeriesTimeRange range;
            range.title = info.strCameraName;
            range.label = ruleName + typeName.toStdString();
            m_pCurveModel->setSeriesTimeRange(
                publicchartwork::SourceDataModel::curveKey(pair.first, pair.second, curveType, ruleName), range);
            // The page's own record of what is drawn; OnHistoryBtnClicked builds its search from
            // it.
            m_curveRules[pair].push_back({ info.strCameraID, info.strCameraName, ruleName, curveType, color });
        }
        QVector<publicchartwork::CurveItemState> items;
        items.reserve(static_cast<int>(rule.second.size()));
        // All items of the rule are stored, not just the measured one. Only items of the curve's
        // type carry the colour and the drawn mark.
        for (const RealtimeTempItem& item : rule.second) {
            if (item.itemType == curveType)
                items.push_back({ curveType, color, created, true });
            else
                items.push_back({ item.itemType, 0, false, item.capability != 0 });
        }
        rules[ruleName] = std::move(items);
        changed = true;
    }
    if (changed)
        m_pCurveModel->setTempFeatureRules(pair, rules);
}

// Turns a batch of records into one sample for each curve key, all at the same time stamp, and
// gives them to the model in a single call.
void CMainViewMulit::AppendRealtimeCurvePoints(std::int64_t timeMs, const std::vector<RealtimeRuleTemp>& records)
{
    if (records.empty() || !m_pMainViewController || !m_pCurveModel)
        return;
    std::map<std::string, double> values;
    bool anySeries = false;
    for (const RealtimeRuleTemp& record : records) {
        const std::string ruleName = utf8RuleName(record.ruleName);
        for (const RealtimeTempItem& item : record.items)
            if (item.capability == 1) {
                std::string key = publicchartwork::SourceDataModel::curveKey(
                    record.deviceId, record.channelNo, item.itemType, ruleName);
                // The key is tested before the next line moves it away. Once one series has been
                // found, the model is not asked again.
                anySeries = anySeries || m_pCurveModel->hasSeries(key);
                // emplace keeps the first value for a key, so a second sample for the same rule
                // and measure in one batch is ignored.
                values.emplace(std::move(key), item.value);
            }
    }
    // Samples of keys without a series would be dropped by the model: the
    // camera is looked up only when some sample has a curve.
    if (!anySeries)
        return;
    // The first record stands for the whole batch: if its camera is no longer known, none of the
    // values are added.
    if (!m_pMainViewController->FindCameraByDeviceChannel(records.front().deviceId, records.front().channelNo))
        return;
    m_pCurveModel->appendData(timeMs, values);
}

// Goes through all tiles instead of taking the camera just started, so one call serves a single
// camera as well as a whole group. Pairs registered earlier are registered again each time.
void CMainViewMulit::SubscribeRealtimeTemperatures()
{
    CTempDataManager* manager = CTempDataManager::Instance();
    QVector<CStreamPlayWindow*> tiles;
    m_pLayoutController->GetPlayWindows(tiles);
    for (CStreamPlayWindow* tile : tiles) {
        if (!tile || !tile->GetLiveViewController() || !tile->IsWorking())
            continue;
        orvo7731::ICamera* camera = tile->GetPreviewCamera();
        if (!camera)
            continue;
        const CameraPair pair = RealtimePairOf(camera);
        if (manager)
            manager->addRealTimeTempListener(pair.first, pair.second, this);
        // emplace leaves an existing entry alone. A camera that already has its automatic curve
        // keeps the value true and does not get a second one.
        m_curveCreated.emplace(pair, false);
    }
}

// Call this after the tile has let go of its camera. The decision rests on what the tiles show at
// this moment, and a tile still working with the pair would keep it alive.
void CMainViewMulit::ReleaseRealtimeTemperature(const std::string& deviceId, int channel)
{
    QVector<CStreamPlayWindow*> tiles;
    m_pLayoutController->GetPlayWindows(tiles);
    int working = 0;
    bool shown = false;
    for (CStreamPlayWindow* tile : tiles) {
        if (!tile || !tile->IsWorking())
            continue;
        orvo7731::ICamera* camera = tile->GetPreviewCamera();
        if (!camera)
            continue;
        ++working;
        if (RealtimePairOf(camera) == CameraPair(deviceId, channel))
            shown = true;
    }
    CTempDataManager* manager = CTempDataManager::Instance();
    // With a camera in tiles 1 and 3, closing tile 1 leaves the pair on view in tile 3, and
    // nothing is removed. The curves and the listener go with the last tile that shows it.
    if (!shown) {
        RemoveRealtimeCurveSeries({ deviceId, channel });
        if (manager)
            manager->removeRealTimeTempListener(CTempDataManager::listenerKey(deviceId, channel));
    }
    // With no tile working any more, everything left over is cleared, including curves of other
    // pairs. The colours are reset too, so the next curves start with a full pool.
    if (working == 0) {
        if (manager)
            manager->clearRealTimeTempListeners();
        if (m_pCurveModel) {
            m_pCurveModel->clear();
            m_pCurveModel->colorPool->resetColors();
            m_pCurveModel->drawnCurveCount = 0;
        }
        HideAllCurveLegends();
    }
}

// Takes one camera's curves off the chart and frees what they held: series, colours, legends and
// their share of the drawn count. A pair without entries in the rule map only loses the page's own
// records.
void CMainViewMulit::RemoveRealtimeCurveSeries(const CameraPair& pair)
{
    if (!m_pCurveModel)
        return;
    // A copy is changed and set back at the end, because the model's map is not handed out for
    // changes. It is fetched anew at each call, so changes made elsewhere are not lost.
    publicchartwork::CurveRuleMap map = m_pCurveModel->getTempFeatureRuleMap();
    const auto entry = map.find(pair);
    if (entry != map.end()) {
        int count = m_pCurveModel->drawnCurveCount;
        for (const auto& rule : entry->second)
            for (const publicchartwork::CurveRuleItem& item : rule.second) {
                if (item.drawn) {
                    --count;
                    SetCurveLegend(item.color, false, QString());
                }
                // The series is removed for undrawn items as well; the key is built from the same
                // parts as when samples are added.
                m_pCurveModel->removeSeries(
                    publicchartwork::SourceDataModel::curveKey(pair.first, pair.second, item.itemType, rule.first));
                m_pCurveModel->colorPool->releaseColor(item.color);
            }
        // The entry is erased after the loop, which still reads through this iterator. The count
        // is then kept from going below 0, since a negative count would defeat the test for an
        // empty chart in OnHistoryBtnClicked.
        map.erase(entry);
        m_pCurveModel->setTempFeatureRuleMap(map);
        m_pCurveModel->drawnCurveCount = std::max(0, count);
    }
    // With the flag and the rules gone, the pair counts as new: the next records for it in
    // AddRealtimeCurveSeries can draw an automatic curve again.
    m_curveCreated.erase(pair);
    m_curveRules.erase(pair);
}

} // namespace clientframework
