/*
 * Feeds hand-built library reports to the two playback delegates and checks, through signal spies
 * on the information manager, which reports become a notice. Each case goes first to the event
 * delegate, which must show nothing, and then to the camera delegate, whose text, target widget
 * and added event are compared. Both delegates report to the same manager instance, so the spies
 * are emptied for each case.
 */
#include "src/Calvia/FW/playwindow/PlaybackDelegate.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>

#include "platform/Dorvane/InformationMgr.h"
#include "platform/Tambrel/PlaybackRecords.h"
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"

namespace {

using OrvoPlayWindow::CPlaybackRemoteEvent;

// A library report whose client code is `state` (library 16 is client 29).
CPlaybackRemoteEvent Event(int libraryCode, bool fileFlag, const std::string& cameraName)
{
    Tambrel::PlaybackEventRecord record;
    record.iCode = libraryCode;
    record.bFileFlag = fileFlag;
    record.camera.strCameraName = cameraName;
    return CPlaybackRemoteEvent(record);
}

TEST(PlaybackDelegate, TheCameraDelegateTellsOfTheEndOfPlaybackOnly)
{
    QWidget window;
    Dorvane::CInformationMgr* info = Dorvane::CInformationMgr::Instance();
    QSignalSpy shown(info, &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    QSignalSpy events(info, &Dorvane::CInformationMgr::SignalAddEvent);
    OrvoPlayWindow::CCameraPlaybackDelegate camera(&window);
    OrvoPlayWindow::CEventPlaybackDelegate eventDelegate(&window);

    struct Case {
        int libraryCode;
        bool fileFlag;
        std::string name;
        QString notice; // empty: none
    };
    // Code 6 gives a notice only with the file flag; 16 gives one without it. Codes 5 and 7 carry
    // the flag and stay silent, so the flag alone is not enough. An empty camera name still gives
    // a notice that keeps its leading space.
    const Case cases[] = {
        { 6, true, "Gate \xE4\xB8\x9C", QString::fromUtf8("Gate \xE4\xB8\x9C PlaybackCompleted") },
        { 6, false, "Gate", {} },
        { 16, false, "Gate", "Gate VCA PlaybackCompleted" },
        { 6, true, "", " PlaybackCompleted" },
        { 5, true, "Gate", {} },
        { 7, true, "Gate", {} },
    };
    for (const Case& c : cases) {
        shown.clear();
        events.clear();
        const CPlaybackRemoteEvent event = Event(c.libraryCode, c.fileFlag, c.name);
        eventDelegate.OnPlaybackEvent(event);
        EXPECT_EQ(shown.count(), 0) << "the event delegate adds nothing";
        camera.OnPlaybackEvent(event);
        if (c.notice.isEmpty()) {
            EXPECT_EQ(shown.count(), 0) << "library code " << c.libraryCode;
            EXPECT_EQ(events.count(), 0);
            continue;
        }
        // Fatal on purpose: the at(0) calls below need one recorded signal.
        ASSERT_EQ(shown.count(), 1) << "library code " << c.libraryCode;
        EXPECT_EQ(shown.at(0).at(0).toString(), c.notice);
        EXPECT_EQ(shown.at(0).at(1).value<QWidget*>(), &window);
        ASSERT_EQ(events.count(), 1);
        EXPECT_EQ(events.at(0).at(0).toString(), c.notice);
    }
}

} // namespace
