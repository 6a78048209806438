/*
 * Shows either a movie or a spinner painted by the dialog itself, chosen once in the constructor.
 * The spinner is driven by timerEvent, which advances a step and asks for a repaint, and by
 * eventFilter, which paints the label. A stop request is remembered in m_bStopped, so it works
 * whether it comes before exec() or while the dialog is shown.
 */
#include "platform/Glimmet/ChaseDialog.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/Label.h"

namespace Glimmet {

namespace {
constexpr int kAnimationSize = 48;
constexpr int kSpinPeriodMs = 80;
constexpr int kSpinDots = 12;
} // namespace

CChaseDialog::CChaseDialog(QWidget* parent, const QString& animation, const QString& text, bool closable)
    : CBaseDialog(parent)
    , m_bClosable(closable)
{
    setObjectName(QStringLiteral("GlimmetChaseDialog"));
    SetCloseBtnVisible(closable);
    auto* layout = new QVBoxLayout(GetSetUpUiWidget());
    layout->setContentsMargins(24, 8, 24, 24);
    layout->setSpacing(12);
    m_pAnimationLabel = new CLabel(GetSetUpUiWidget());
    m_pAnimationLabel->setFixedSize(kAnimationSize, kAnimationSize);
    m_pAnimationLabel->setAlignment(Qt::AlignCenter);
    m_pTextLabel = new CLabel(text, GetSetUpUiWidget());
    m_pTextLabel->setObjectName(QStringLiteral("GlimmetChaseText"));
    m_pTextLabel->setAlignment(Qt::AlignCenter);
    m_pTextLabel->setWordWrap(true);
    layout->addWidget(m_pAnimationLabel, 0, Qt::AlignHCenter);
    layout->addWidget(m_pTextLabel);

    m_pMovie = new QMovie(animation, QByteArray(), this);
    if (!animation.isEmpty() && m_pMovie->isValid()) {
        m_pMovie->setScaledSize(QSize(kAnimationSize, kAnimationSize));
        m_pAnimationLabel->setMovie(m_pMovie);
        m_pMovie->start();
    } else {
        m_pAnimationLabel->installEventFilter(this);
        // One step every 80 ms and 12 steps a turn make a turn of 960 ms.
        m_nSpinTimer = startTimer(kSpinPeriodMs);
    }
    setFixedSize(260, 170);
}

CChaseDialog::~CChaseDialog() = default;

QString CChaseDialog::GetText() const
{
    return m_pTextLabel->text();
}

int CChaseDialog::exec()
{
    // The flag is not cleared again, so a stopped dialog does not wait a second time.
    if (m_bStopped)
        return QDialog::Accepted;
    // Goes past CBaseDialog::exec and its RunModal to QDialog's own modal loop.
    return QDialog::exec();
}

void CChaseDialog::OnImmediatelyStopChase()
{
    m_bStopped = true;
    if (isVisible())
        done(QDialog::Accepted);
    else
        setResult(QDialog::Accepted);
}

void CChaseDialog::reject()
{
    if (m_bClosable)
        emit SignalCancel();
    CBaseDialog::reject();
}

void CChaseDialog::timerEvent(QTimerEvent* event)
{
    // With a movie no timer is started and the id stays 0, which no running timer has.
    if (event->timerId() == m_nSpinTimer) {
        m_nSpinStep = (m_nSpinStep + 1) % kSpinDots;
        m_pAnimationLabel->update();
        return;
    }
    CBaseDialog::timerEvent(event);
}

bool CChaseDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pAnimationLabel && event->type() == QEvent::Paint) {
        QPainter p(m_pAnimationLabel);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(kAnimationSize / 2.0, kAnimationSize / 2.0);
        for (int i = 0; i < kSpinDots; ++i) {
            // Steps since dot i was the head. At step 3, dot 3 has age 0 and alpha 255, dot 0 has
            // age 3 and alpha 201, and dot 4 has age 11 and alpha 57. Adding kSpinDots keeps the
            // left side of % from going negative.
            const int age = (m_nSpinStep - i + kSpinDots) % kSpinDots;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 200, 200, 255 - age * 18));
            p.drawEllipse(QPointF(0, -kAnimationSize / 2.0 + 5), 3.5, 3.5);
            // A negative angle turns anticlockwise, so the bright head travels that way.
            p.rotate(-360.0 / kSpinDots);
        }
        // Swallows the event, so the label does not paint over the dots.
        return true;
    }
    return CBaseDialog::eventFilter(watched, event);
}

void CChaseDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape must not end a wait that cannot be cancelled.
    if (event->key() == Qt::Key_Escape && !m_bClosable) {
        event->accept();
        return;
    }
    CBaseDialog::keyPressEvent(event);
}

} // namespace Glimmet
