/*
 * Runs the main window's title bar: its buttons act on the independent window that contains it,
 * looked up anew at each use. Size changes go through signals connected directly to slots here, so
 * an emit returns only after the slot has run. Those slots work through the window's size-factory
 * interface and do nothing when the window lacks it. Locking and blocking the window are done with
 * modal dialogs, which hold up the calling slot until they close.
 */
#include "src/Calvia/FW/shell/WindowTitle.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDesktopWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Glimmet/BaseDialog.h"
#include "platform/Glimmet/ModalRun.h"
#include "platform/Glimmet/WidgetMaximizeManager.h"
#include "platform/Glimmet/WidgetSizeFactory.h"
#include "platform/Glimmet/Windows.h"
#include "platform/Pemrose/Pemrose.h"
#include "src/Calvia/FW/shell/LockWidget.h"
#include "src/Calvia/FW/shell/TitlePictures.h"

namespace clientframework {

namespace {

constexpr int kTitleHeight = 30;
constexpr int kIconSize = 24;
// A size request with this width or height asks for the maximised state.
constexpr int kNoSize = -1;

// Gives null both for a null window and for one that does not implement the interface, so callers
// need only one check.
Glimmet::CWidgetSizeFactory* sizeFactoryOf(QWidget* window)
{
    return dynamic_cast<Glimmet::CWidgetSizeFactory*>(window);
}

// One function shared by all title bars, built on first use; while it is empty the real alert is
// used.
std::function<void(QWidget*)>& alertForTesting()
{
    static std::function<void(QWidget*)> alert;
    return alert;
}

} // namespace

CWindowTitle::CWindowTitle(QWidget* parent) : Glimmet::CFancyTitle(parent)
{
    initTitlePictures();
    m_pIconLabel = new QLabel(this);
    m_pQuitAction = new QAction(QIcon(QStringLiteral(":/Orvo7731/Menu/Images/System/Menu/Exit.png")), tr("Quit"), this);
    m_pLockAction =
        new QAction(QIcon(QStringLiteral(":/Orvo7731/Menu/Images/System/Menu/LockUser.png")), tr("AddLock"), this);

    SetOpenDoubleClickEnable(true);
    setFixedHeight(kTitleHeight);
    const QPixmap icon = PemroseSpace::Pemrose::getSoftwareIcon().pixmap(kIconSize, kIconSize, QIcon::Normal, QIcon::Off);
    m_pIconLabel->setPixmap(icon.scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    m_pLockBtn = new QToolButton(this);
    m_pLockBtn->setObjectName(QStringLiteral("m_pLockBtn"));
    // The button takes icon, text and tooltip from the action and triggers it on a click, so the
    // slot is connected to the action and not to the button.
    m_pLockBtn->setDefaultAction(m_pLockAction);
    m_pMinimizeBtn = new QToolButton(this);
    m_pMinimizeBtn->setObjectName(QStringLiteral("m_pMinimizeBtn"));
    m_pMinimizeBtn->setFocusPolicy(Qt::ClickFocus);
    m_pMaxBtn = new QToolButton(this);
    m_pMaxBtn->setFocusPolicy(Qt::ClickFocus);
    m_pCloseBtn = new QToolButton(this);
    m_pCloseBtn->setObjectName(QStringLiteral("m_pCloseBtn"));
    m_pCloseBtn->setDefaultAction(m_pQuitAction);
    m_pCloseBtn->setFocusPolicy(Qt::ClickFocus);
    // The application swallows Alt+F4 before it gets here; kept for
    // platforms that deliver it.
    m_pCloseBtn->setShortcut(QKeySequence(Qt::ALT + Qt::Key_F4));

    connect(m_pQuitAction, SIGNAL(triggered()), this, SLOT(OnCloseWindow()));
    connect(m_pLockAction, SIGNAL(triggered()), this, SLOT(OnLockUser()));
    connect(m_pMinimizeBtn, SIGNAL(clicked()), this, SLOT(OnShowSmall()));

    // Gives the size button its first object name and tooltip, so that button must exist by now.
    OnUpdateResolutionBtn();

    m_pIconLabel->installEventFilter(this);
    installEventFilter(this);

    connect(this, &CWindowTitle::SignalShowSize, this, &CWindowTitle::onSetFrameSize, Qt::DirectConnection);
    connect(this, &CWindowTitle::signalResize, this, &CWindowTitle::onResize, Qt::DirectConnection);
    // The screens are asked for only under a full QApplication; a plain core application has none.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QScreen* screen : QGuiApplication::screens())
            connect(screen, &QScreen::geometryChanged, this, &CWindowTitle::onScreenChanged, Qt::DirectConnection);
    }
    // Queued, so the button is updated from the event loop, after the code that changed the window
    // state has returned.
    connect(this, SIGNAL(SignalWndSizeStatusChanged()), this, SLOT(OnUpdateResolutionBtn()), Qt::QueuedConnection);
}

CWindowTitle::~CWindowTitle() = default;

QWidget* CWindowTitle::titleWindow() const
{
    return Glimmet::GetIndependentWindow(const_cast<CWindowTitle*>(this));
}

void CWindowTitle::requestResize()
{
    // A maximised or full-screen window has to keep its size, and onResize makes the same check
    // for those who emit the signal directly.
    if (IsWindowMaximized() || IsWindowFullScreen())
        return;
    emit signalResize();
}

void CWindowTitle::OnLockUser()
{
    QWidget* window = titleWindow();
    if (!window)
        return;
    // Written before the dialog runs, as RunModal returns only when the lock is over.
    Dorvane::CLocalLogManager::Instance().writeSystemLog(Dorvane::CLocalLogManager::kSystemScreenLocked);
    CLockWidget lock(window);
    lock.setFixedWidth(window->width());
    // The lock bar is a window of its own, so the corner of the main window is converted to global
    // coordinates. Together with the fixed width this lays the bar along the window's top edge.
    lock.move(window->mapToGlobal(QPoint(0, 0)));
    lock.setUnlockButtonFocus();
    // Only an accepted dialog is logged as unlocked; any other way of closing it leaves no such
    // entry.
    if (Glimmet::RunModal(lock) == QDialog::Accepted)
        Dorvane::CLocalLogManager::Instance().writeSystemLog(Dorvane::CLocalLogManager::kSystemScreenUnlocked);
}

void CWindowTitle::OnShowSmall()
{
    QWidget* window = titleWindow();
    if (!window)
        return;
    window->showMinimized();
    emit SignalShowMinSize();
}

void CWindowTitle::OnCloseWindow()
{
    QWidget* window = titleWindow();
    if (!window)
        return;
    window->close();
    emit SignalCloseApp();
}

void CWindowTitle::OnUpdateResolutionBtn()
{
    QWidget* window = Glimmet::GetIndependentWindow(this, "QMenu");
    const Glimmet::CWidgetSizeFactory* factory = sizeFactoryOf(window);
    // A window without the size interface counts as normal, so the button then offers to maximise.
    const bool large = factory && (factory->IsFullScreen() || factory->IsMaximized());
    if (large) {
        m_pMaxBtn->setObjectName(QStringLiteral("m_pNormalSizeBtn"));
        m_pMaxBtn->setToolTip(tr("ExitFullWindow"));
    } else {
        m_pMaxBtn->setObjectName(QStringLiteral("m_pFullSizeBtn"));
        m_pMaxBtn->setToolTip(tr("Maximize"));
    }
    // Style rules that select by object name are not applied again when the name changes; removing
    // and setting the style anew makes the button take the look of its new name.
    style()->unpolish(m_pMaxBtn);
    style()->polish(m_pMaxBtn);
    m_pMaxBtn->update();
}

void CWindowTitle::setAlertForTesting(std::function<void(QWidget* window)> alert)
{
    alertForTesting() = std::move(alert);
}

void CWindowTitle::OnShowActiveStatus()
{
    if (alertForTesting())
        alertForTesting()(titleWindow());
    else
        QApplication::alert(titleWindow(), 0);
}

// Blocks input to the window by running a modal dialog of zero size without a title, so nothing of
// it is seen. The call returns once that dialog has been closed.
void CWindowTitle::onShowDialog()
{
    QWidget* window = titleWindow();
    Glimmet::CBaseDialog blocker(window);
    blocker.HideTitle();
    blocker.setFixedSize(0, 0);
    if (window)
        blocker.move(window->mapToGlobal(QPoint(0, 0)));
    Glimmet::RunModal(blocker);
}

void CWindowTitle::onResize()
{
    QWidget* window = titleWindow();
    Glimmet::CWidgetSizeFactory* factory = sizeFactoryOf(window);
    if (!factory || factory->IsMaximized() || factory->IsFullScreen())
        return;
    // Taken before the first change, so that the second call restores exactly this size: 1280 x
    // 800 goes to 1281 x 801 and back.
    const QSize size = window->size();
    // Frameless windows re-lay themselves out only on a real size change.
    factory->ShowNormal(size.width() + 1, size.height() + 1);
    factory->ShowNormal(size.width(), size.height());
}

void CWindowTitle::onSetFrameSize(int iWidth, int iHeigth)
{
    Glimmet::CWidgetSizeFactory* factory = sizeFactoryOf(titleWindow());
    if (!factory)
        return;
    // One value of -1 is enough to ask for the large state: (1280, -1) does not set a normal size.
    // The configured mode then decides between full screen and maximised.
    if (iWidth != kNoSize && iHeigth != kNoSize)
        factory->ShowNormal(iWidth, iHeigth);
    else if (Glimmet::CWidgetMaximizeManager::Instance()->GetMaximizeMode()
             == Glimmet::CWidgetMaximizeManager::kFullScreen)
        factory->ShowFullScreen();
    else
        factory->ShowMaximized();
}

void CWindowTitle::onScreenChanged()
{
    // sender() is null when the slot is called as a plain function, and nothing is done then.
    auto* screen = qobject_cast<QScreen*>(sender());
    if (!screen)
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int number = QApplication::desktop()->screenNumber(this);
    // The signal comes from every connected screen, but only a change of the one showing this
    // title bar matters. The range check also covers -1, which is returned for a widget on no
    // screen.
    if (number >= 0 && number < screens.size() && screens.at(number) == screen)
        onResize();
}

bool CWindowTitle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pIconLabel) {
        setCursor(Qt::ArrowCursor);
        if (event->type() == QEvent::MouseMove) {
            // Dragging on the icon does not move the window.
            QWidget::mouseMoveEvent(static_cast<QMouseEvent*>(event));
            // Returning true ends the event here, so neither the label nor the base title's filter
            // sees the move.
            return true;
        }
    }
    return Glimmet::CFancyTitle::eventFilter(watched, event);
}

void CWindowTitle::mouseReleaseEvent(QMouseEvent* event)
{
    Glimmet::CFancyTitle::mouseReleaseEvent(event);
    // Sent after the base class has finished the release, and on every release, not only after a
    // drag; for a maximised or full-screen window onResize ignores it.
    emit signalResize();
}

} // namespace clientframework
