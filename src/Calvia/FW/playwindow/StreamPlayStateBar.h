#pragma once

#include <memory>

#include <QFrame>
#include <QMap>
#include <QString>

namespace Ui {
class StreamPlayStateBar;
} // namespace Ui

// The strip of state icons in a tile's upper right corner: alarm,
// recording, two-way talk, sound, playback and its speed. Visible only while
// it shows a state or an alarm; the tile decides what it shows.
class CStreamPlayStateBar final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CStreamPlayStateBar)

public:
    enum StateType : int {
        Playback = 0,
        Voice = 1,
        Talk = 2,
        ScheduleRecord = 3,
        ManualRecord = 4,
    };

    // `host` is the tile and the parent; the bar keeps `margin` pixels from
    // its right edge and top, plus `topOffset` from the top.
    CStreamPlayStateBar(int margin, QWidget* host, int topOffset);
    ~CStreamPlayStateBar() override;

    void AddState(int state);
    void RemoveState(int state);
    void AddAlarm(int alarmType, const QString& alarmName);
    void RemoveAlarm(int alarmType);
    // -4 .. 4: "1/16x" .. "16x"; any other step hides the speed.
    void SetPlaybackSpeed(int speed);
    // Extra room at the host's right edge (the close button); never negative.
    void SetRightOffset(int offset);
    void ClearStates();
    void UpdatePosition();

    // No state flag set and no alarm name stored.
    bool IsEmpty() const;
    // The text of a speed step; empty for an unknown step.
    static QString SpeedText(int speed);

private:
    void RefreshAlarmLabel();
    void ShowOrHide();

    QWidget* m_pHost = nullptr;
    int m_iMargin = 0;
    int m_iTopOffset = 0;
    std::unique_ptr<Ui::StreamPlayStateBar> m_ui;
    int m_iRightOffset = 0;
    bool m_bPlayback = false;
    bool m_bTalk = false;
    bool m_bSound = false;
    bool m_bRecord = false;
    bool m_bSpeed = false;
    QMap<int, QString> m_mapAlarms;
};
