// The preview's drawing thread draws the rubber band and the marker while
// the GUI thread moves the mouse: run under the thread checker, the two
// share only what the controller's mutex guards.
#include "src/Calvia/FW/ptz/onscreen/OnScreenPtzController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

TEST(OnScreenPtzDrawRaceGuiTest, DrawingOnTheDrawThreadWhileTheGuiDragsAndSwitchesTypes)
{
    QWidget tile;
    // No menu and no panel are given, so the threads meet only in the controller.
    COnScreenPtzController ptz(&tile, nullptr);
    ptz.setVideoRects(QRect(0, 0, 320, 240), QRect(0, 0, 320, 240));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&tile, &enter);

    // The test's own shared values are atomic, so a report from the thread checker points at the
    // controller.
    std::atomic<bool> stop { false };
    std::atomic<int> frames { 0 };
    std::thread drawer([&] {
        QImage frame(320, 240, QImage::Format_RGB32);
        while (!stop.load()) {
            frame.fill(Qt::black);
            {
                // The painter and the context must end before the frame is filled again in the
                // next turn.
                QPainter painter(&frame);
                os::CGdiContext context(&painter);
                COnScreenPtzController::DrawCallback(0, context.dc(), &ptz);
            }
            frames.fetch_add(1);
        }
    });

    const int rectangleTypes[] = { COnScreenPtzController::OPERATE_3D_POSITION,
        COnScreenPtzController::OPERATE_MANUAL_TRACK, COnScreenPtzController::OPERATE_REGIONAL_FOCUS,
        COnScreenPtzController::OPERATE_EZOOM, COnScreenPtzController::OPERATE_BALL_LINKAGE };
    QCursor cursor;
    // Runs at least 300 rounds, and longer if the drawer has not yet made 50 frames.
    for (int round = 0; round < 300 || frames.load() < 50; ++round) {
        const int type = rectangleTypes[round % 5];
        ptz.setOperateType(type, true, false);
        ptz.onMousePress(QPoint(10 + round % 50, 10), cursor);
        for (int step = 0; step < 20; ++step) {
            ptz.onMouseMove(QPoint(160 + step * 5, 120 + step * 4), cursor, true);
        }
        // 7 and 11 share no factor with the 5 types, so leaving the tile in mid-drag and switching
        // off reach each type in turn.
        if (round % 7 == 0) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&tile, &leave);
            QCoreApplication::sendEvent(&tile, &enter);
        }
        ptz.onMouseRelease(QPoint(250, 200));
        if (round % 11 == 0) {
            ptz.setOperateType(type, false, false);
        }
        // Ends the loop if the drawer makes no progress; the check at the end then fails instead
        // of the test hanging.
        if (round > 100000) {
            break;
        }
    }
    stop.store(true);
    // The drawer uses the controller and the flags by reference, so it must be finished before
    // they go out of scope.
    drawer.join();
    EXPECT_GE(frames.load(), 50);
}
