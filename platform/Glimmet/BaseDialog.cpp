/*
 * Builds a frameless dialog as a fixed-height title bar above a body layout that takes the
 * remaining height. Mouse events of the title bar pass through eventFilter, which turns them into
 * window moves or into a call of OnTitleDoubleClicked. The body starts with the set-up widget;
 * SetContentWnd puts another widget at position 0 instead, so rows that derived dialogs append to
 * the same layout stay below it.
 */
#include "platform/Glimmet/BaseDialog.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/ModalRun.h"
#include "platform/Glimmet/WidgetSizeFactory.h"

namespace Glimmet {

namespace {
constexpr int kTitleHeight = 40;
constexpr int kCloseBtnSize = 24;
} // namespace

CBaseDialog::CBaseDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("GlimmetBaseDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_pTitleBar = new QFrame(this);
    m_pTitleBar->setObjectName(QStringLiteral("GlimmetDialogTitleBar"));
    m_pTitleBar->setFixedHeight(kTitleHeight);
    auto* titleLayout = new QHBoxLayout(m_pTitleBar);
    titleLayout->setContentsMargins(16, 0, 8, 0);
    m_pTitleLabel = new QLabel(m_pTitleBar);
    m_pTitleLabel->setObjectName(QStringLiteral("GlimmetDialogTitleText"));
    titleLayout->addWidget(m_pTitleLabel);
    titleLayout->addStretch(1);
    m_pCloseBtn = new QPushButton(m_pTitleBar);
    m_pCloseBtn->setObjectName(QStringLiteral("GlimmetDialogCloseBtn"));
    m_pCloseBtn->setFixedSize(kCloseBtnSize, kCloseBtnSize);
    // A click on the button leaves the keyboard focus where it is in the content.
    m_pCloseBtn->setFocusPolicy(Qt::NoFocus);
    m_pCloseBtn->setVisible(false);
    titleLayout->addWidget(m_pCloseBtn);
    // reject() is virtual, so a derived dialog's override also runs for this button.
    connect(m_pCloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    m_pTitleBar->installEventFilter(this);
    outer->addWidget(m_pTitleBar);

    m_pBodyLayout = new QVBoxLayout;
    m_pBodyLayout->setContentsMargins(0, 0, 0, 0);
    m_pBodyLayout->setSpacing(0);
    outer->addLayout(m_pBodyLayout, 1);
    m_pSetUpUiWidget = new QWidget(this);
    m_pSetUpUiWidget->setObjectName(QStringLiteral("GlimmetDialogSetUpUi"));
    m_pBodyLayout->addWidget(m_pSetUpUiWidget, 1);
}

CBaseDialog::~CBaseDialog() = default;

void CBaseDialog::SetTitle(const QString& title)
{
    m_pTitleLabel->setText(title);
    setWindowTitle(title);
}

QString CBaseDialog::GetTitle() const
{
    return m_pTitleLabel->text();
}

void CBaseDialog::SetCloseBtnVisible(bool visible)
{
    m_pCloseBtn->setVisible(visible);
}

void CBaseDialog::AddTitleWidget(QWidget* widget)
{
    if (!widget)
        return;
    // The constructor gave the bar a QHBoxLayout, so the cast holds. Its items are label 0,
    // stretch 1, close button 2: a first widget goes in at 2 and pushes the button to 3, a second
    // goes in at 3, so widgets keep their call order from left to right.
    auto* titleLayout = static_cast<QHBoxLayout*>(m_pTitleBar->layout());
    titleLayout->insertWidget(titleLayout->indexOf(m_pCloseBtn), widget);
}

void CBaseDialog::OnTitleDoubleClicked()
{
    // A cross-cast: it gives null unless the concrete dialog also derives from CWidgetSizeFactory,
    // and the double click then does nothing.
    auto* sizes = dynamic_cast<CWidgetSizeFactory*>(this);
    if (!sizes)
        return;
    if (sizes->IsMaximized())
        sizes->ShowNormal();
    else
        sizes->ShowMaximized();
}

void CBaseDialog::HideTitle()
{
    m_pTitleBar->hide();
}

void CBaseDialog::SetContentWnd(QWidget* content)
{
    if (!content)
        return;
    if (content == m_pContentWnd) {
        // Handed over again, possibly after a caller took it out (into the
        // set-up widget, say): it goes back to its place below the title.
        if (content->parentWidget() != this) {
            content->setParent(this);
            m_pBodyLayout->insertWidget(0, content, 1);
        }
        content->show();
        return;
    }
    if (m_pContentWnd) {
        m_pBodyLayout->removeWidget(m_pContentWnd);
        // Deferred, because the call may come from a signal handler of the old content itself.
        m_pContentWnd->deleteLater();
    }
    // Only hidden and taken out of the layout: it stays a child of the dialog, so
    // GetSetUpUiWidget() remains valid.
    m_pSetUpUiWidget->hide();
    m_pBodyLayout->removeWidget(m_pSetUpUiWidget);
    content->setParent(this);
    m_pBodyLayout->insertWidget(0, content, 1);
    content->show();
    m_pContentWnd = content;
}

int CBaseDialog::exec()
{
    return RunModal(*this);
}

bool CBaseDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pTitleBar)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            m_bDragging = true;
            // The grip point within the dialog, in global coordinates: a press at (510, 310) on a
            // dialog at (500, 300) gives (10, 10), and a later move to (700, 400) places the
            // dialog at (690, 390).
            m_dragOffset = e->globalPos() - frameGeometry().topLeft();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The button state is checked too, so a release that did not arrive here cannot leave the
        // dialog stuck to the mouse.
        if (m_bDragging && (e->buttons() & Qt::LeftButton)) {
            QPoint target = e->globalPos() - m_dragOffset;
            if (m_bResizeOnMove) {
                // The screen under the cursor, not the one the dialog is on, so a drag can cross
                // to another monitor. It is null in gaps between screens.
                const QScreen* screen = QGuiApplication::screenAt(e->globalPos());
                if (!screen)
                    screen = QGuiApplication::primaryScreen();
                if (screen) {
                    const QRect area = screen->availableGeometry();
                    // QRect::right() is the last pixel inside, hence the + 1: with an area of 0 to
                    // 1919 and a width of 400, x ends at 1520. qMax keeps the upper bound from
                    // falling below the lower one when the dialog is wider than the area.
                    target.setX(qBound(area.left(), target.x(), qMax(area.left(), area.right() - width() + 1)));
                    // Vertically just the title bar has to stay inside; the body may hang below
                    // the edge.
                    target.setY(qBound(area.top(), target.y(), qMax(area.top(), area.bottom() - kTitleHeight + 1)));
                }
            }
            move(target);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_bDragging = false;
        break;
    case QEvent::MouseButtonDblClick:
        if (m_bTitleDoubleClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Ends any drag before the dialog may change its size, since m_dragOffset was measured
            // on the old geometry.
            m_bDragging = false;
            OnTitleDoubleClicked();
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace Glimmet
