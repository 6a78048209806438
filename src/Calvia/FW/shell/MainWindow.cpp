/*
 * Runs the client's main window: its borders, the alarm page docked over its bottom strip,
 * periodic saving and exit. The docked page is a separate window, so moveEvent and resizeEvent
 * carry it along through placeDockedAlarm and OnRaiseAlarm. While the alarm centre is a tab, the
 * shared flag g_alarmInTab stops that, and closing the tab docks the page again. A mouse press
 * picks a border region with hitTest, and later moves resize from the geometry stored at the
 * press. closeEvent asks for permission and confirmation, then hands over to
 * OnCloseWindowImmediately, which saves the views and queues the quit.
 */
#include "src/Calvia/FW/shell/MainWindow.h"

#include <atomic>
#include <vector>

#include <QtCore/QMetaObject>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>

#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/Animation.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/GUIToolkEvent.h"
#include "platform/Vextor/FrameworkComm.h"
#include "platform/orvo7731/IAbstractWidget.h"
#include "src/Calvia/FW/controlpanel/CPanelWidget.h"
#include "src/Calvia/FW/controlpanel/GuideManager.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "src/Calvia/FW/shell/MainDragFrame.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/QuitDialog.h"
#include "src/Calvia/FW/shell/ViewRestore.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"
#include "src/Calvia/FW/temperature/data/DevRulerTreeModel.h"

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace clientframework {

namespace {

// True while the alarm centre is open as a tab of the drag frame; the docked
// window is then left alone.
std::atomic<bool> g_alarmInTab{false};

constexpr int kMargin = 2;
constexpr int kDockedAlarmMaxHeight = 16777215;

const char* const kStyleFolder = ":/ClientFramework/Qss/Qss/ClientFramework/";
const char* const kAlarmModule = "Alarm";

// Changing window flags hides a widget in Qt, so the page stays invisible until a later show(),
// such as the one at the end of OnRaiseAlarm.
void makeDockedWindow(QWidget* page)
{
    page->setWindowFlags(page->windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    page->setFixedHeight(kDockedAlarmMaxHeight);
}

CSystemConfig* systemConfig()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    return holder ? holder->getSystemConfig() : nullptr;
}

// Read afresh at each quit, so a change of the option counts at once; a missing holder or config
// means no.
bool quitServerOptionSet()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    CSystemConfig* config = holder ? holder->getSystemConfig() : nullptr;
    return config && config->isQuitServerWhenQuitClient();
}

// The restore steps over this window and its drag frame.
class RestoreWindow final : public IViewRestoreWindow {
public:
    // Holds references only, so it must not outlive the window; restoreViews keeps it on the stack
    // for one call.
    RestoreWindow(CMainWindow& window, CMainDragFrame& frame) : m_window(window), m_frame(frame) {}

    void openFrame(const QString& name, const QString& parameter) override
    {
        CMainWindowManager::Instance()->openFrame(name, parameter);
    }
    void hideAlarmDock() override
    {
        if (QWidget* dock = m_window.dockedAlarmCenter())
            dock->hide();
    }
    void showHomePanel() override { m_frame.OnShowPanelWidget(); }
    void selectTab(int index) override { m_frame.selectTab(index); }
    void requestShowSize(int width, int height) override { emit m_frame.SignalShowSize(width, height); }
    void moveWindow(const QPoint& to) override { m_window.move(to); }
    void setWindowFixedSize(const QSize& size) override { m_window.setFixedSize(size); }
    void showWindow() override { m_window.show(); }
    QRect windowScreenGeometry() const override
    {
        // The screen holding the window's centre counts. A centre that lies on no screen, as after
        // a monitor was unplugged, falls back to the primary screen, and with no screen at all the
        // result is an empty rectangle.
        QScreen* screen = QGuiApplication::screenAt(m_window.geometry().center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry() : QRect();
    }
    QList<QRect> screenGeometries() const override
    {
        QList<QRect> out;
        for (QScreen* screen : QGuiApplication::screens())
            out << screen->geometry();
        return out;
    }
    bool needRegister() const override
    {
        CSessionManager* session = CSessionManager::getInstance();
        return session && session->needRegister();
    }

private:
    CMainWindow& m_window;
    CMainDragFrame& m_frame;
};

} // namespace

CMainWindow::CMainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint),
      m_quitServerOption(quitServerOptionSet),
      m_serverClose([]() { return tirel::CFrameworkServerClose::request(); })
{
    setMouseTracking(true);
    setStyleSheet(Glimmet::CFile::ReadAll(
        QStringList{QStringLiteral("ClientFramework.qss"), QStringLiteral("ControlPanel.qss")},
        QString::fromLatin1(kStyleFolder)));
    CMainWindowManager::Instance()->setMainWindow(this);
    setWindowTitle(softNameString());

    m_pLayout = new QGridLayout(this);
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);

    m_pMainFrame = new CMainDragFrame(this, Qt::WindowFlags());
    CMainWindowManager::Instance()->setMainWindow(this);

    // The strip has to exist before m_pAlarmCenter is set, because OnRaiseAlarm reads the strip's
    // height as soon as there is a page.
    m_pAlarmSubstitute = new QFrame(this);
    m_pAlarmSubstitute->setObjectName(QStringLiteral("m_pAlarmSubstitute"));
    m_pAlarmSubstitute->setFixedHeight(kAlarmSubstituteHeight);

    m_pAlarmCenter = fetchDockedAlarmCenter();

    m_pLayout->addWidget(m_pMainFrame, 0, 0);
    m_pLayout->addWidget(m_pAlarmSubstitute, 1, 0);

    qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");

    connect(m_pMainFrame, &CMainDragFrame::signalAlarmCenterRemoved, this, &CMainWindow::OnCloseAlarmFromTab);
    connect(m_pMainFrame, &CMainDragFrame::signalAlarmCenterOpened, this, &CMainWindow::onOpenAlarmCenter);
    connect(m_pMainFrame, &CMainDragFrame::signalAppMax, this, &CMainWindow::onAppShowMax);
    connect(m_pMainFrame, &CMainDragFrame::signalRestartApp, this, &CMainWindow::onDelayCloseApp);

    // A filter on the application sees the events of every object in the GUI thread, which lets
    // the cursor follow the mouse over child widgets too.
    qApp->installEventFilter(this);

    m_pStateTimer = new QTimer(this);
    connect(m_pStateTimer, &QTimer::timeout, this, &CMainWindow::StartStorageCurrentStateTimer);
    m_pStateTimer->start(kSaveViewsIntervalMs);

    m_pPanelWidget = new CPanelWidget(this);
    m_pMainFrame->setPanelWidget(m_pPanelWidget);
    m_pPanelWidget->getFrameIds();
    setFixedSize(kDefaultWindowWidth, kDefaultWindowHeight);

    DevRulerTreeModel::Instance()->loadRulerTree();
}

CMainWindow::~CMainWindow()
{
    qApp->removeEventFilter(this);
    // Another main window may have registered meanwhile; its entry must stay.
    if (CMainWindowManager::Instance()->getMainWindow() == this)
        CMainWindowManager::Instance()->setMainWindow(nullptr);
    // The flag is process-wide and outlives the window, so a later window would otherwise start
    // without placing its dock.
    g_alarmInTab = false;
}

bool CMainWindow::isAlarmInTab()
{
    return g_alarmInTab;
}

QWidget* CMainWindow::fetchDockedAlarmCenter()
{
    orvo7731::IAbstractWidget* alarm = CViewStoregeManager::Instance()->getAppWidget(QLatin1String(kAlarmModule), true);
    QWidget* page = alarm ? alarm->getWidget(this) : nullptr;
    if (page)
        makeDockedWindow(page);
    return page;
}

// For a geometry at 100,100 of size 1280 by 768, the point 103,500 gives 1 + 20 = 21, the left
// border, and 1376,866 gives 3 + 30 = 33, the bottom right corner. A point beyond an edge counts
// as that edge's band, since there is no outer bound.
int CMainWindow::hitTest(const QRect& geometry, const QPoint& p)
{
    int horizontal = 2;
    if (p.x() < geometry.x() + kSideBand)
        horizontal = 1;
    else if (p.x() > geometry.x() + geometry.width() - kSideBand)
        horizontal = 3;
    int vertical = 20;
    if (p.y() < geometry.y() + kTopBand)
        vertical = 10;
    else if (p.y() > geometry.y() + geometry.height() - kSideBand)
        vertical = 30;
    return horizontal + vertical;
}

void CMainWindow::restoreViews()
{
    RestoreWindow window(*this, *m_pMainFrame);
    // The namespace must be spelled out, because the member of the same name hides the free
    // function.
    clientframework::restoreViews(*CClientRestoreManager::Instance(), window);
    CGuideManager::Instance()->init(this);
    CGuideManager::Instance()->showGuides();
}

void CMainWindow::setAlarmDockVisible(bool visible)
{
    // As a tab the page shows and hides with the drag frame, so this switch leaves it alone.
    if (m_pAlarmCenter && !g_alarmInTab)
        m_pAlarmCenter->setVisible(visible);
}

void CMainWindow::OnRaiseAlarm(bool bRaise, bool)
{
    if (!m_pAlarmCenter)
        return;
    const int h = bRaise ? kAlarmExpandedHeight : m_pAlarmSubstitute->height();
    // The page is a window of its own and takes screen coordinates, hence mapToGlobal. In a window
    // 768 high the top is computed as 768 - 30 - 3 = 735 when shrunk and 768 - 271 - 3 = 494 when
    // expanded; at 1280 wide the width is 1274.
    const QPoint topLeft = mapToGlobal(QPoint(kAlarmDockInset, height() - h - kAlarmDockInset));
    m_pAlarmCenter->setGeometry(topLeft.x(), topLeft.y(), width() - 2 * kAlarmDockInset, h);
    m_pAlarmCenter->show();
}

void CMainWindow::placeDockedAlarm()
{
    // Reuses the last expanded state, so moving or resizing the window does not fold the page.
    if (!g_alarmInTab)
        OnRaiseAlarm(m_bAlarmExpanded);
}

void CMainWindow::onOpenAlarmCenter()
{
    // Set first, so that a move or resize caused by the steps below no longer places the page as a
    // dock.
    g_alarmInTab = true;
    m_pAlarmSubstitute->hide();
    if (!m_pAlarmCenter)
        return;
    m_pAlarmCenter->setFixedHeight(kDockedAlarmMaxHeight);
    orvo7731::IAbstractWidget* alarm =
        CViewStoregeManager::Instance()->getAppWidget(QLatin1String(kAlarmModule), false);
    QWidget* page = alarm ? alarm->getWidget(this) : nullptr;
    // The same page may now be the tab's content; hiding it would leave the tab empty.
    if (page == m_pAlarmCenter)
        return;
    // Hidden, never deleted: the alarm component still holds the page.
    m_pAlarmCenter->hide();
    m_pAlarmCenter = nullptr;
}

void CMainWindow::OnCloseAlarmFromTab()
{
    g_alarmInTab = false;
    m_bAlarmExpanded = false;
    m_pAlarmCenter = fetchDockedAlarmCenter();
    if (!m_pAlarmCenter)
        return;
    CGuideManager::Instance()->setGuidesVisible(false);
    // setParent drops the window flags and hides the page, so makeDockedWindow has to run again
    // after it and OnRaiseAlarm has to show it.
    m_pAlarmCenter->setParent(this);
    makeDockedWindow(m_pAlarmCenter);
    m_pAlarmSubstitute->show();
    OnRaiseAlarm(false);
    CGuideManager::Instance()->reattachGuides();
}

void CMainWindow::onAlarmCenterShowType(bool bMaximize, std::string strExpand, std::string)
{
    if (bMaximize) {
        m_pAlarmSubstitute->hide();
        m_pMainFrame->openTab(QLatin1String(kAlarmModule), QString());
        g_alarmInTab = true;
        return;
    }
    g_alarmInTab = false;
    // Any word other than expand or shrink leaves the size as it was; only the tab flag is
    // cleared.
    if (strExpand == "expand") {
        m_bAlarmExpanded = true;
        OnRaiseAlarm(true);
    } else if (strExpand == "shrink") {
        m_bAlarmExpanded = false;
        OnRaiseAlarm(false);
    }
}

void CMainWindow::saveSystemOptions()
{
    ++m_iSystemOptionSaves;
    if (CSystemConfig* config = systemConfig())
        config->save();
}

void CMainWindow::StartStorageCurrentStateTimer()
{
    CClientRestoreManager::Instance()->save();
}

void CMainWindow::OnCloseWindowImmediately()
{
    ++m_iClosedImmediately;
    // Saved before anything is hidden or closed, while tabs and windows still stand as the user
    // left them.
    CClientRestoreManager::Instance()->save();
    QList<QWidget*> windows;
    CClientRestoreManager::Instance()->windows(windows);
    for (QWidget* window : windows) {
        if (window)
            window->hide();
    }
    if (m_pAlarmCenter)
        m_pAlarmCenter->hide();
    CViewStoregeManager::Instance()->closeImmediately();
    // Queued, so this function and a closeEvent that called it can finish, and the log entry below
    // is written, before the event loop ends.
    QMetaObject::invokeMethod(qApp, "quit", Qt::QueuedConnection);
    Dorvane::CLocalLogManager::Instance().writeSystemLog(Dorvane::CLocalLogManager::kSystemLogOut);
}

void CMainWindow::onDelayCloseApp()
{
    // No permission check or quit dialog on this path, unlike closeEvent.
    OnCloseWindowImmediately();
}

void CMainWindow::onAppShowMax()
{
    if (IsMaximized() || IsFullScreen())
        return;
    const int cursorY = QCursor::pos().y();
    for (QScreen* screen : QGuiApplication::screens()) {
        const int top = screen->geometry().top();
        // Both conditions must hold: the cursor on the screen's first row and the window's top
        // less than 34 pixels from it. On a screen starting at 0, a title grabbed 20 pixels down
        // gives y = -20 and maximises; grabbed 40 pixels down it gives -40 and does not.
        if (top == cursorY && top - kMaximiseCatch < y() && y() < top + kMaximiseCatch) {
            ShowMaximized();
            return;
        }
    }
}

void CMainWindow::updateCursor(const QPoint& globalPoint)
{
    switch (hitTest(geometry(), globalPoint)) {
    case 11:
    case 33: setCursor(Qt::SizeFDiagCursor); break;
    case 13:
    case 31: setCursor(Qt::SizeBDiagCursor); break;
    case 12:
    case 32: setCursor(Qt::SizeVerCursor); break;
    case 21:
    case 23: setCursor(Qt::SizeHorCursor); break;
    default: setCursor(Qt::ArrowCursor); break;
    }
}

bool CMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
        if (watched != m_pMainFrame && !IsMaximized() && !IsFullScreen())
            updateCursor(static_cast<QMouseEvent*>(event)->globalPos());
        break;
    default: break;
    }
    // Several classes use the same event number; only the toolkit's own
    // event carries a kind.
    if (watched == qApp && event->type() == Glimmet::CGUIToolkEvent::eventType()) {
        if (auto* toolkit = dynamic_cast<Glimmet::CGUIToolkEvent*>(event)) {
            if (toolkit->kind() == 0 || toolkit->kind() == 1)
                saveSystemOptions();
        }
    }
    // The base returns false, so the event still reaches its receiver; returning true here would
    // swallow input for the whole application.
    return QWidget::eventFilter(watched, event);
}

void CMainWindow::mousePressEvent(QMouseEvent* event)
{
    m_iResizeRegion = hitTest(geometry(), event->globalPos());
    if (event->button() == Qt::LeftButton && m_iResizeRegion != 22) {
        m_bResizing = true;
        m_rectPress = geometry();
        m_ptPress = event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

void CMainWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (IsMaximized() || IsFullScreen() || !m_bResizing) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Measured from the press and applied to the geometry of the press, so skipped or rejected
    // steps do not add up to a drift.
    const QPoint delta = event->globalPos() - m_ptPress;
    QRect r = m_rectPress;
    switch (m_iResizeRegion) {
    case 11: r.setTopLeft(r.topLeft() + delta); break;
    case 12: r.setTop(r.top() + delta.y()); break;
    case 13: r.setTopRight(r.topRight() + delta); break;
    case 21: r.setLeft(r.left() + delta.x()); break;
    case 23: r.setRight(r.right() + delta.x()); break;
    case 31: r.setBottomLeft(r.bottomLeft() + delta); break;
    case 32: r.setBottom(r.bottom() + delta.y()); break;
    case 33: r.setBottomRight(r.bottomRight() + delta); break;
    default: return;
    }
    // Dragging the left border of a 1400 wide window by +50 gives 1350 and is accepted; +130 gives
    // 1270, below 1280, and is rejected. A rejected step changes neither side, so the window keeps
    // the last size that fitted.
    if (r.width() < kLeastWidth || r.height() < kLeastHeight)
        return;
    // The size the window was fixed to at construction or restore would
    // clamp every drag: the border resize lifts it down to the least size.
    setMinimumSize(kLeastWidth, kLeastHeight);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    move(r.topLeft());
    ShowNormal(r.size());
    setGeometry(r);
}

void CMainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_bResizing = false;
    QApplication::restoreOverrideCursor();
    QWidget::mouseReleaseEvent(event);
}

void CMainWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeDockedAlarm();
}

void CMainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeDockedAlarm();
}

void CMainWindow::closeEvent(QCloseEvent* event)
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    // A refusal here or in the dialog has to ignore the event, since Qt closes the window on an
    // accepted one. A missing permission manager counts as a refusal.
    if (!permissions || !permissions->verityFunPermission(kQuitPermissionModule, kQuitPermissionCode, this,
                                                          Dorvane::kShowNoPrivilegeNotice)) {
        event->ignore();
        return;
    }
    CQuitDialog dialog(this);
    dialog.setFocus();
    if (dialog.exec() != 1) {
        event->ignore();
        return;
    }
    if (m_quitServerOption && m_quitServerOption()) {
        // The connection is marked before the request goes out, so the mark is already set if the
        // close takes effect at once.
        if (CLongConnectionManager* push = CLongConnectionManager::getInstance())
            push->serverCloseExpected = true;
        ++m_iServerCloseRequests;
        if (m_serverClose)
            m_serverClose();
    }
    // Hidden by hand before the fade, as the docked page is a separate window.
    if (m_pAlarmCenter && !g_alarmInTab)
        m_pAlarmCenter->hide();
    m_pAlarmSubstitute->hide();
    Glimmet::fadeOutAnimation(this, kFadeOutMs);
    event->accept();
    OnCloseWindowImmediately();
}

} // namespace clientframework

// The meta-object code stays in this object file, so that a program linking
// the shell library takes it only when it uses the main window.
#include "moc_MainWindow.cpp"
