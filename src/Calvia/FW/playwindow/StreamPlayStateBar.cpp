/*
 * Shows a tile's state icons and keeps the strip placed against the host's right edge. Each change
 * updates a label and its flag or the alarm map, then recomputes the position, since the width
 * depends on what is showing. Nothing here watches the host's size, so UpdatePosition has to be
 * called after the host is resized.
 */
#include "src/Calvia/FW/playwindow/StreamPlayStateBar.h"

#include <QStringList>

#include "src/Calvia/FW/playwindow/TilePictures.h"
#include "src/Calvia/FW/playwindow/ui_StreamPlayStateBar.h"

namespace {

constexpr int kBarHeight = 24;
// The schedule-record look as the skins have always written it (no selector).
const char* const kScheduleRecordStyle = "image: url(:/Orvo7731/MainView/Images/MainView/ScheduleRecord.png);}";
const char* const kManualRecordStyle
    = "QLabel{image: url(:/Orvo7731/Toolbar/Images/Public/Control/Toolbar/Record_sli.svg);}";

} // namespace

CStreamPlayStateBar::CStreamPlayStateBar(int margin, QWidget* host, int topOffset)
    : QFrame(host)
    , m_pHost(host)
    , m_iMargin(margin)
    , m_iTopOffset(topOffset)
    , m_ui(std::make_unique<Ui::StreamPlayStateBar>())
{
    InitTilePictures();
    m_ui->setupUi(this);
    setFixedHeight(kBarHeight);
    ClearStates();
}

// Defined here because the unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
CStreamPlayStateBar::~CStreamPlayStateBar() = default;

void CStreamPlayStateBar::AddState(int state)
{
    switch (state) {
    case Playback:
        m_ui->m_pLabPlaybackState->show();
        m_bPlayback = true;
        break;
    case Voice:
        m_ui->m_pLabVoiceState->show();
        m_bSound = true;
        break;
    case Talk:
        m_ui->m_pLabTalkState->show();
        m_bTalk = true;
        break;
    // Both kinds of recording share one label and one flag: the one added last sets the look, and
    // removing either hides the icon.
    case ScheduleRecord:
    case ManualRecord:
        m_ui->m_pLabRecordState->setStyleSheet(
            QString::fromLatin1(state == ScheduleRecord ? kScheduleRecordStyle : kManualRecordStyle));
        m_ui->m_pLabRecordState->setToolTip(state == ScheduleRecord ? tr("ScheduleRecording") : tr("ManualRecording"));
        m_ui->m_pLabRecordState->show();
        m_bRecord = true;
        break;
    default:
        return;
    }
    UpdatePosition();
    show();
}

void CStreamPlayStateBar::RemoveState(int state)
{
    switch (state) {
    case Playback:
        m_ui->m_pLabPlaybackState->hide();
        // The speed belongs to the playback icon, so it goes with it.
        m_ui->m_pLabPlaybackSpeed->hide();
        m_bPlayback = false;
        m_bSpeed = false;
        break;
    case Voice:
        m_ui->m_pLabVoiceState->hide();
        m_bSound = false;
        break;
    case Talk:
        m_ui->m_pLabTalkState->hide();
        m_bTalk = false;
        break;
    case ScheduleRecord:
    case ManualRecord:
        m_ui->m_pLabRecordState->hide();
        m_bRecord = false;
        break;
    default:
        return;
    }
    UpdatePosition();
    ShowOrHide();
}

void CStreamPlayStateBar::AddAlarm(int alarmType, const QString& alarmName)
{
    m_mapAlarms[alarmType] = alarmName;
    RefreshAlarmLabel();
    UpdatePosition();
    show();
}

void CStreamPlayStateBar::RemoveAlarm(int alarmType)
{
    // Blanks the name but keeps the key, so code that reads the map has to skip empty names.
    m_mapAlarms[alarmType] = QString();
    RefreshAlarmLabel();
    UpdatePosition();
    ShowOrHide();
}

QString CStreamPlayStateBar::SpeedText(int speed)
{
    static const char* const steps[] = { "1x", "2x", "4x", "8x", "16x" };
    // Also guards the array index below. Step 0 gives 1x, 3 gives 8x and -3 gives 1/8x.
    if (speed < -4 || speed > 4) {
        return QString();
    }
    const QString text = QString::fromLatin1(steps[speed < 0 ? -speed : speed]);
    return speed < 0 ? QStringLiteral("1/") + text : text;
}

void CStreamPlayStateBar::SetPlaybackSpeed(int speed)
{
    const QString text = SpeedText(speed);
    if (text.isEmpty()) {
        m_ui->m_pLabPlaybackSpeed->hide();
        m_bSpeed = false;
    } else {
        m_ui->m_pLabPlaybackSpeed->setText(text);
        // The speed shows only beside the playback icon, so add the Playback state before setting
        // a speed; adding it later does not bring the speed up. isVisibleTo(this) also works while
        // the bar itself is hidden, when isVisible() would be false.
        if (m_ui->m_pLabPlaybackState->isVisibleTo(this)) {
            m_ui->m_pLabPlaybackSpeed->show();
            m_bSpeed = true;
        }
    }
    UpdatePosition();
}

void CStreamPlayStateBar::SetRightOffset(int offset)
{
    m_iRightOffset = offset < 0 ? 0 : offset;
    UpdatePosition();
}

void CStreamPlayStateBar::ClearStates()
{
    for (QWidget* label : { static_cast<QWidget*>(m_ui->m_pLabAlarmState), static_cast<QWidget*>(m_ui->m_pLabRecordState),
             static_cast<QWidget*>(m_ui->m_pLabTalkState), static_cast<QWidget*>(m_ui->m_pLabVoiceState),
             static_cast<QWidget*>(m_ui->m_pLabPlaybackState), static_cast<QWidget*>(m_ui->m_pLabPlaybackSpeed) }) {
        label->hide();
    }
    m_bPlayback = m_bTalk = m_bSound = m_bRecord = m_bSpeed = false;
    m_ui->m_pLabAlarmState->setToolTip(QString());
    adjustSize();
    hide();
}

void CStreamPlayStateBar::UpdatePosition()
{
    // Resize first, because the left edge is derived from the new width. With a host 400 wide, a
    // right offset of 20, a margin of 4 and a bar 60 wide, x is 400 - 20 - 4 - 60 = 316.
    adjustSize();
    const int hostWidth = m_pHost ? m_pHost->width() : 0;
    setGeometry(hostWidth - m_iRightOffset - m_iMargin - width(), m_iMargin + m_iTopOffset, width(), kBarHeight);
}

bool CStreamPlayStateBar::IsEmpty() const
{
    // Tests the flags, not the labels, because a label in a hidden bar reports itself as not
    // visible.
    if (m_bPlayback || m_bTalk || m_bSound || m_bRecord || m_bSpeed) {
        return false;
    }
    for (const QString& name : m_mapAlarms) {
        if (!name.isEmpty()) {
            return false;
        }
    }
    return true;
}

void CStreamPlayStateBar::RefreshAlarmLabel()
{
    QStringList names;
    for (const QString& name : m_mapAlarms) {
        // Alarm types with the same name share one line. The map is walked in order of type, so 1
        // Motion, 5 Motion and 7 Line give Motion, then Line.
        if (!name.isEmpty() && !names.contains(name)) {
            names << name;
        }
    }
    m_ui->m_pLabAlarmState->setToolTip(names.join(QLatin1Char('\n')));
    m_ui->m_pLabAlarmState->setVisible(!names.isEmpty());
}

void CStreamPlayStateBar::ShowOrHide()
{
    setVisible(!IsEmpty());
}
