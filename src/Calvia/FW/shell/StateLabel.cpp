/*
 * Two separate paths meet at one usage card. A timer feeds it: each tick reads three loads from
 * the status monitor and passes them on, whether or not the card is on screen. The mouse opens and
 * closes it: entering or moving places it below the label and stores that place in m_popupPos, and
 * leaving compares the cursor with it to decide on hiding. Icon mode gates the mouse path, not the
 * timer.
 */
#include "src/Calvia/FW/shell/StateLabel.h"

#include <algorithm>

#include <QtGui/QCursor>
#include <QtGui/QPixmap>

#include "platform/Dorvane/SystemStatusMonitor.h"
#include "src/Calvia/FW/shell/DispFrame.h"
#include "src/Calvia/FW/shell/TitlePictures.h"

namespace clientframework {

namespace {

constexpr const char* kStatusIcon = ":/ClientFrameWork/Status/Images/System/Status/cpu.svg";
constexpr const char* kStatusIconDisabled = ":/ClientFrameWork/Status/Images/System/Status/cpu_dis.svg";
constexpr int kMaxPercent = 100;
// The card's right edge lies this far right of the label's centre.
constexpr int kCardRightOffset = 8;

} // namespace

CStateLabel::CStateLabel(QWidget* parent) : QLabel(parent)
{
    // The pictures must be registered before showIcon() loads the first one.
    initTitlePictures();
    // Created before the timer starts, because OnProcessState() uses the card without a check. Qt
    // deletes it as a child of the label.
    m_pPopup = new CDispFrame(this);
    // The card follows the mouse over the label, also without a button held.
    setMouseTracking(true);
    m_timer.start(kPollIntervalMs);
    connect(&m_timer, SIGNAL(timeout()), this, SLOT(OnProcessState()));
    connect(m_pPopup, SIGNAL(LeavMouseFromThisFrame()), this, SLOT(OnUpdatePix()));
}

CStateLabel::~CStateLabel() = default;

void CStateLabel::showIcon(const QString& path)
{
    setPixmap(QPixmap(path));
}

void CStateLabel::setIconMode(int mode)
{
    // Any value but 0 means icon mode. The redraw follows at once, so text mode starts with the
    // network text at "0%".
    m_bIconMode = mode != 0;
    showNetState(0);
}

void CStateLabel::showNetState(int value)
{
    if (m_bIconMode)
        showIcon(QString::fromLatin1(kStatusIcon));
    else
        setText(tr("Network") + QString::asprintf("%d%%", value));
}

void CStateLabel::showCpuState(int value)
{
    if (m_bIconMode)
        showIcon(QString::fromLatin1(kStatusIconDisabled));
    else
        setText(tr("CPU:") + QString::asprintf("%d%%", value));
}

void CStateLabel::showMemState(int value)
{
    if (m_bIconMode)
        showIcon(QString::fromLatin1(kStatusIconDisabled));
    else
        setText(tr("Memory") + QString::asprintf("%d%%", value));
}

void CStateLabel::OnProcessState()
{
    // Once the timer is stopped, a direct call leaves the card's values as they were.
    if (!m_timer.isActive())
        return;
    Dorvane::CSystemStatusMonitor* monitor = Dorvane::CSystemStatusMonitor::Instance();
    if (!monitor)
        return;
    const int network = monitor->GetNetUsage();
    const int processor = monitor->GetCpuUsage();
    const int memory = monitor->GetMemUsage();
    // Only the upper bound is applied; the monitor never reports less than 0.
    m_pPopup->setUsage(std::min(network, kMaxPercent), std::min(processor, kMaxPercent), std::min(memory, kMaxPercent));
}

void CStateLabel::OnUpdatePix()
{
    showIcon(QString::fromLatin1(kStatusIcon));
}

void CStateLabel::updatePopup(int network, int processor, int memory)
{
    m_pPopup->setUsage(network, processor, memory);
}

void CStateLabel::showPopup()
{
    const QPoint centre = rect().center();
    // For a 20 x 20 label and a card 200 wide, the centre is (9, 9), so x = 9 - 200 + 8 = -183 and
    // y = 9 + 10 = 19. The card starts on the label's last row, leaving no gap for the pointer to
    // cross.
    const QPoint local(centre.x() - m_pPopup->width() + kCardRightOffset, centre.y() + height() / 2);
    m_popupPos = mapToGlobal(local);
    m_pPopup->move(m_popupPos);
    m_pPopup->show();
}

void CStateLabel::hidePopup()
{
    m_pPopup->hide();
}

void CStateLabel::enterEvent(QEvent* event)
{
    if (m_bIconMode) {
        OnUpdatePix();
        showPopup();
    }
    QLabel::enterEvent(event);
}

void CStateLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bIconMode)
        showPopup();
    QLabel::mouseMoveEvent(event);
}

void CStateLabel::leaveEvent(QEvent* event)
{
    if (m_bIconMode) {
        const QPoint cursor = QCursor::pos();
        const int left = m_popupPos.x();
        const int top = m_popupPos.y();
        // The pointer may have moved from the label onto the card, which must then stay open; its
        // edges count as inside.
        if (cursor.x() < left || cursor.x() > left + m_pPopup->width() || cursor.y() < top
            || cursor.y() > top + m_pPopup->height()) {
            OnUpdatePix();
            m_pPopup->hide();
        }
    }
    QLabel::leaveEvent(event);
}

} // namespace clientframework
