#pragma once

// The alarm sound: one media player for the configured sound file, kept
// while the file stays the same and rebuilt when it changes. Every start
// replays the file from its beginning.
//
// Tests switch on recording: then no media player is made and each request
// is kept, process-wide, in the order made.

#include <memory>

#include <QtCore/QList>
#include <QtCore/QString>

class QMediaPlayer;

namespace clientframework {

class CAlarmSoundPlayer final {
public:
    enum class Request { Create, Stop, Play };
    struct RecordedRequest {
        Request kind = Request::Play;
        QString path;
        bool operator==(const RecordedRequest& o) const { return kind == o.kind && path == o.path; }
    };

    CAlarmSoundPlayer();
    ~CAlarmSoundPlayer();
    CAlarmSoundPlayer(const CAlarmSoundPlayer&) = delete;
    CAlarmSoundPlayer& operator=(const CAlarmSoundPlayer&) = delete;

    // Stops a sound that plays, builds the player anew when `path` differs
    // from the file held (or none is held yet), and plays from the start.
    // An empty path plays nothing.
    void play(const QString& path);
    // Stops the sound; the player is kept.
    void stop();
    // The file the player holds; empty before the first play.
    QString soundPath() const { return m_strSoundPath; }

    static void setRecordRequestsForTesting(bool on);
    static QList<RecordedRequest> requestsForTesting();
    static int playCountForTesting();
    static void clearRequestsForTesting();

private:
    void record(Request kind, const QString& path);

    // Made without parent, as the alarm tab's player is.
    std::unique_ptr<QMediaPlayer> m_pSoundPlayer;
    bool m_bHasPlayer = false; // also while recording, where no media player exists
    QString m_strSoundPath;
};

} // namespace clientframework
