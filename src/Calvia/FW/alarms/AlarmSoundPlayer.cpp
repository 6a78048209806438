/*
 * Plays one sound file at a time through a media player that is built on first use. play() stops
 * what is held, rebuilds it for another path, then rewinds and starts; stop() leaves the player
 * ready for the next play(). Both report their steps to record(), which stores them while the
 * process-wide flag is on.
 */
#include "src/Calvia/FW/alarms/AlarmSoundPlayer.h"

#include <atomic>
#include <mutex>

#include <QtCore/QUrl>
#include <QtMultimedia/QMediaPlayer>

namespace clientframework {
namespace {

std::atomic<bool> g_recording { false };
std::mutex g_requestsMutex; // guards g_requests
QList<CAlarmSoundPlayer::RecordedRequest> g_requests;

} // namespace

CAlarmSoundPlayer::CAlarmSoundPlayer() = default;

CAlarmSoundPlayer::~CAlarmSoundPlayer()
{
    if (m_pSoundPlayer)
        m_pSoundPlayer->stop();
}

void CAlarmSoundPlayer::play(const QString& path)
{
    if (path.isEmpty())
        return;
    // Playing a.wav records Create, Play; a.wav again adds Stop, Play; b.wav after that adds Stop,
    // Create, Play. The Stop comes even when the sound has already run out.
    if (m_bHasPlayer) {
        stop();
        if (path != m_strSoundPath) {
            m_pSoundPlayer.reset();
            m_bHasPlayer = false;
        }
    }
    if (!m_bHasPlayer) {
        record(Request::Create, path);
        if (!g_recording.load()) {
            m_pSoundPlayer = std::make_unique<QMediaPlayer>();
            m_pSoundPlayer->setMedia(QUrl::fromLocalFile(path));
        }
        // Set even when recording left the pointer null, so later calls take the same stop and
        // rebuild decisions as with a real player.
        m_bHasPlayer = true;
        m_strSoundPath = path;
    }
    record(Request::Play, path);
    if (m_pSoundPlayer) {
        // A second play() of a stopped player starts at the beginning.
        m_pSoundPlayer->setPosition(0);
        m_pSoundPlayer->play();
    }
}

void CAlarmSoundPlayer::stop()
{
    if (!m_bHasPlayer)
        return;
    record(Request::Stop, m_strSoundPath);
    if (m_pSoundPlayer)
        m_pSoundPlayer->stop();
}

void CAlarmSoundPlayer::record(Request kind, const QString& path)
{
    if (!g_recording.load())
        return;
    std::lock_guard<std::mutex> lock(g_requestsMutex);
    g_requests.append(RecordedRequest { kind, path });
}

void CAlarmSoundPlayer::setRecordRequestsForTesting(bool on)
{
    g_recording.store(on);
}

QList<CAlarmSoundPlayer::RecordedRequest> CAlarmSoundPlayer::requestsForTesting()
{
    std::lock_guard<std::mutex> lock(g_requestsMutex);
    return g_requests;
}

int CAlarmSoundPlayer::playCountForTesting()
{
    std::lock_guard<std::mutex> lock(g_requestsMutex);
    int count = 0;
    for (const RecordedRequest& request : g_requests)
        count += request.kind == Request::Play ? 1 : 0;
    return count;
}

void CAlarmSoundPlayer::clearRequestsForTesting()
{
    std::lock_guard<std::mutex> lock(g_requestsMutex);
    g_requests.clear();
}

} // namespace clientframework
