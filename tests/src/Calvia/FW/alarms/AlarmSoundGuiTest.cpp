// The alarm sound: what the player is asked to do, and the shipped tone.

#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include "src/Calvia/FW/alarms/AlarmSoundPlayer.h"

using clientframework::CAlarmSoundPlayer;
using Request = CAlarmSoundPlayer::Request;
using Recorded = CAlarmSoundPlayer::RecordedRequest;

namespace {

// Checks the alarm sound player by recording the requests it makes, then examines the staged tone
// file and plays it through a player without the recording fixture. The recording switch and the
// request list are static, shared by all players, so the fixture turns recording on and empties
// the list before its test and turns recording off afterwards. Clearing the list between steps
// keeps each step's requests apart.
const QString kStagedTone = QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/Alarm.wav"));

class AlarmSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CAlarmSoundPlayer::setRecordRequestsForTesting(true);
        CAlarmSoundPlayer::clearRequestsForTesting();
    }
    void TearDown() override { CAlarmSoundPlayer::setRecordRequestsForTesting(false); }
};

TEST_F(AlarmSoundTest, KeepsThePlayerForOneFileAndRebuildsItForAnother)
{
    const struct {
        const char* name;
        QString path;
        QList<Recorded> requests;
    } steps[] = {
        { "first sound", "/snd/a.wav", { { Request::Create, "/snd/a.wav" }, { Request::Play, "/snd/a.wav" } } },
        { "same file replays from the start", "/snd/a.wav",
            { { Request::Stop, "/snd/a.wav" }, { Request::Play, "/snd/a.wav" } } },
        { "another file", "/snd/b.wav",
            { { Request::Stop, "/snd/a.wav" }, { Request::Create, "/snd/b.wav" }, { Request::Play, "/snd/b.wav" } } },
        { "no file plays nothing", "", {} },
    };
    // One player takes all steps in order, so what each step requests depends on the file left by
    // the step before.
    CAlarmSoundPlayer player;
    EXPECT_TRUE(player.soundPath().isEmpty());
    player.stop(); // nothing to stop yet
    EXPECT_TRUE(CAlarmSoundPlayer::requestsForTesting().isEmpty());
    for (const auto& step : steps) {
        CAlarmSoundPlayer::clearRequestsForTesting();
        player.play(step.path);
        EXPECT_EQ(CAlarmSoundPlayer::requestsForTesting(), step.requests) << step.name;
    }
    // The step without a file neither plays nor replaces anything, so the player still holds
    // b.wav.
    EXPECT_EQ(player.soundPath(), "/snd/b.wav");
    CAlarmSoundPlayer::clearRequestsForTesting();
    player.play("/snd/b.wav");
    player.play("/snd/b.wav");
    EXPECT_EQ(CAlarmSoundPlayer::playCountForTesting(), 2);
}

TEST(AlarmSound, TheShippedToneIsAShortPcmWave)
{
    QFile file(kStagedTone);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kStagedTone.toStdString();
    const QByteArray wav = file.readAll();
    // 44 bytes cover every header field read below; the last one takes bytes 40 to 43.
    ASSERT_GE(wav.size(), 44);
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    // The RIFF size field leaves out the first 8 bytes of the file.
    EXPECT_EQ(u32(4), quint32(wav.size() - 8));
    EXPECT_EQ(u16(20), 1) << "PCM";
    const quint32 byteRate = u32(28);
    ASSERT_GT(byteRate, 0u);
    EXPECT_EQ(wav.mid(36, 4), "data");
    // Data bytes over bytes per second: 8000 bytes at 16000 a second would last 0.5 s.
    const double seconds = double(u32(40)) / byteRate;
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 5.0);
}

TEST(AlarmSound, PlaysTheShippedToneThroughTheMediaPlayer)
{
    // Without a sound device the media player stays silent; what counts is
    // that the player is built, started, replayed and dropped cleanly.
    CAlarmSoundPlayer player;
    player.play(kStagedTone);
    player.play(kStagedTone);
    EXPECT_EQ(player.soundPath(), kStagedTone);
    player.stop();
}

} // namespace
