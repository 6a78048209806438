/*
 * Shows a lock button centred between two stretches and hides the strip again by timer once the
 * mouse is off it. The lock state itself is kept in COrvoApplicationManager: setLockState changes
 * the button and that state together, and the click and Escape handlers read it back from there. A
 * click locks at once when unlocked; when locked it runs a modal dialog, and only its acceptance
 * unlocks. Each showing restarts the timer.
 */
#include "src/Calvia/FW/shell/FullScreenLockWidget.h"

#include <algorithm>

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QIcon>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDesktopWidget>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QSpacerItem>

#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Glimmet/ToolPushButton.h"
#include "src/Calvia/FW/shell/LockWnd.h"
#include "src/Calvia/FW/shell/OrvoApplicationManager.h"
#include "src/Calvia/FW/shell/TitlePictures.h"

namespace clientframework {

namespace {

constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 30;
constexpr int kSpacerSize = 10;
constexpr const char* kButtonStyle =
    "border-image:url(:/Glimmet/Button/Images/Button/ButtonSelected.png) 4;border-width:4px;";
constexpr const char* kLockIcon = ":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/LockScreen.png";

} // namespace

CFullScreenLockWidget::CFullScreenLockWidget(QWidget* parent) : QWidget(parent, Qt::ToolTip)
{
    initTitlePictures();
    setObjectName(QStringLiteral("_kestrun_FullScreenLockWidget"));
    auto* layout = new QGridLayout(this);
    layout->addItem(new QSpacerItem(kSpacerSize, kSpacerSize, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_pLockBtn = new Glimmet::CToolPushButton(this);
    m_pLockBtn->setFixedSize(kButtonWidth, kButtonHeight);
    m_pLockBtn->setStyleSheet(QString::fromLatin1(kButtonStyle));
    m_pLockBtn->setIcon(QIcon(QString::fromLatin1(kLockIcon)));
    layout->addWidget(m_pLockBtn, 0, 1);
    layout->addItem(new QSpacerItem(kSpacerSize, kSpacerSize, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);

    m_pHideTimer = new QTimer(this);
    connect(m_pHideTimer, SIGNAL(timeout()), this, SLOT(OnTimeOut()));
    // Runs from construction on; showEvent starts it afresh, so a shown strip gets the full
    // period.
    m_pHideTimer->start(m_hideIntervalMs);
    connect(m_pLockBtn, SIGNAL(clicked()), this, SLOT(OnFullScreenUnLock()));
    // Needs the button made above. It also writes to the application manager, so making a strip
    // sets the whole application to unlocked.
    setLockState(COrvoApplicationManager::kUnlocked);
}

CFullScreenLockWidget::~CFullScreenLockWidget() = default;

void CFullScreenLockWidget::setLockState(const int& state)
{
    if (state == COrvoApplicationManager::kUnlocked) {
        m_pLockBtn->setText(tr("AddLock"));
        m_pLockBtn->setIcon(QIcon(QString::fromLatin1(kLockIcon)));
    } else if (state == COrvoApplicationManager::kLocked) {
        m_pLockBtn->setText(tr("Unlock"));
        m_pLockBtn->setIcon(QIcon(QString::fromLatin1(kLockIcon)));
    }
    // The designed 80 pixels, or as wide as the text and icon need: a text
    // cut at its left reads as another word.
    m_pLockBtn->ensurePolished();
    // Replaces only the width; the height stays at 30. A size hint of 64 keeps the width at 80,
    // one of 95 gives 95. The hint is read after polishing so that the style sheet's borders
    // count.
    m_pLockBtn->setFixedWidth(std::max(kButtonWidth, m_pLockBtn->sizeHint().width()));
    COrvoApplicationManager::Instance()->setLockState(state);
}

void CFullScreenLockWidget::OnTimeOut()
{
    // The cursor position is in screen coordinates and is mapped into the strip first. The whole
    // strip counts, not just the button.
    if (rect().contains(mapFromGlobal(QCursor::pos()))) {
        m_pHideTimer->start(m_hideIntervalMs);
        return;
    }
    // The timer repeats by itself, so without this it would go on firing for a hidden strip.
    m_pHideTimer->stop();
    hide();
}

void CFullScreenLockWidget::OnFullScreenUnLock()
{
    // Locking asks nothing and is logged after the state has changed; the dialog below is reached
    // only when the client is not unlocked.
    if (COrvoApplicationManager::Instance()->getLockState() == COrvoApplicationManager::kUnlocked) {
        setLockState(COrvoApplicationManager::kLocked);
        Dorvane::CLocalLogManager::Instance().writeSystemLog(Dorvane::CLocalLogManager::kSystemScreenLocked);
        return;
    }
    CLockWnd wnd(this);
    // Centred on the screen that holds the strip.
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int number = QApplication::desktop()->screenNumber(this);
    // screenNumber gives -1 for a widget on no screen; the dialog then keeps its default place. On
    // a 1920 by 1080 screen at the origin the centre is (959, 539), so a dialog of 400 by 200
    // moves to (759, 439).
    if (number >= 0 && number < screens.size()) {
        const QRect screen = screens.at(number)->geometry();
        wnd.move(screen.center() - QPoint(wnd.width() / 2, wnd.height() / 2));
    }
    // Closing the dialog in another way leaves state and button as they were.
    if (wnd.exec() == QDialog::Accepted)
        setLockState(COrvoApplicationManager::kUnlocked);
}

void CFullScreenLockWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Needed because OnTimeOut stops the timer when it hides the strip; without a new start the
    // strip would stay up after its next showing.
    m_pHideTimer->start(m_hideIntervalMs);
}

void CFullScreenLockWidget::keyPressEvent(QKeyEvent* event)
{
    // While locked, Escape must not remove the strip, since its button leads to the unlock dialog.
    // That case, and Escape with a modifier, goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && COrvoApplicationManager::Instance()->getLockState() == COrvoApplicationManager::kUnlocked) {
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace clientframework
