/*
 * Switches a tool button between two icons and keeps a volume that a pop-up slider edits. The
 * slider and its frame are built by the first VolumeSlider() call; until then the volume lives in
 * m_iVolume alone. OpenSound(), CloseSound() and SetVolume() set the state from the program, while
 * clicks and slider moves go out as signals.
 */
#include "platform/Glimmet/VolumeButton.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

namespace Glimmet {

namespace {
const char* const kOpenIcon = ":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/VolumeOpen_nor.svg";
const char* const kClosedIcon = ":/Orvo7731/Toolbar/Images/Public/Control/Toolbar/VolumeClose_nor.svg";
} // namespace

CVolumeButton::CVolumeButton(QWidget* parent)
    : QToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, &CVolumeButton::onClicked);
    updateIcon();
}

CVolumeButton::~CVolumeButton()
{
    delete m_pPopup.data();
}

void CVolumeButton::OpenSound()
{
    m_bOpen = true;
    updateIcon();
}

void CVolumeButton::CloseSound()
{
    m_bOpen = false;
    if (m_pPopup)
        m_pPopup->hide();
    updateIcon();
}

void CVolumeButton::SetVolume(int volume)
{
    m_iVolume = std::clamp(volume, 0, kMaxVolume);
    if (m_pSlider) {
        // Blocking the slider's signals keeps the lambda of VolumeSlider() from telling this
        // change as the user's.
        const QSignalBlocker blocker(m_pSlider);
        m_pSlider->setValue(m_iVolume);
    }
}

QSlider* CVolumeButton::VolumeSlider()
{
    if (!m_pPopup) {
        // A pop-up of its own, so that it may stand above the tool bar.
        m_pPopup = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
        m_pPopup->setObjectName(QStringLiteral("VolumePopup"));
        auto* layout = new QVBoxLayout(m_pPopup);
        layout->setContentsMargins(4, 8, 4, 8);
        m_pSlider = new QSlider(Qt::Vertical, m_pPopup);
        m_pSlider->setRange(0, kMaxVolume);
        // Set before the connect below, so the starting value is not emitted.
        m_pSlider->setValue(m_iVolume);
        layout->addWidget(m_pSlider);
        m_pPopup->resize(32, 120);
        connect(m_pSlider, &QSlider::valueChanged, this, [this](int value) {
            m_iVolume = value;
            emit SignalVolumeValueChanged(value);
        });
    }
    return m_pSlider;
}

void CVolumeButton::ShowVolumePopup()
{
    if (!isEnabled() || !m_bOpen)
        return;
    VolumeSlider();
    const QPoint top = mapToGlobal(QPoint(width() / 2, 0));
    // Centred above the button: with the button's middle at x 500, the 32 wide pop-up starts at
    // 484 and its lower edge meets the button's top.
    m_pPopup->move(top.x() - m_pPopup->width() / 2, top.y() - m_pPopup->height());
    m_pPopup->show();
}

void CVolumeButton::enterEvent(QEvent* event)
{
    QToolButton::enterEvent(event);
    ShowVolumePopup();
}

void CVolumeButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled() && m_pPopup)
        m_pPopup->hide();
    QToolButton::changeEvent(event);
}

void CVolumeButton::onClicked()
{
    // Only asks: m_bOpen and the icon stay as they are until OpenSound() or CloseSound() is
    // called.
    emit SignalSoundOpened(!m_bOpen);
}

void CVolumeButton::updateIcon()
{
    setIcon(QIcon(QString::fromLatin1(m_bOpen ? kOpenIcon : kClosedIcon)));
}

} // namespace Glimmet
