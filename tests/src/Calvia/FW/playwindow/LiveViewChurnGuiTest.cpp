#include "src/Calvia/FW/playwindow/LiveViewController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>

#include <QTest>
#include <QWidget>

#include "platform/Lantor/PreviewICamera.h"
#include "tests/src/Calvia/FW/playwindow/PlayWindowFixture.h"

namespace {

std::atomic<int> g_draws { 0 };

void CountDraw(long, HDC dc, void*)
{
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 4, 4);
    ++g_draws;
}

// Tiles made and destroyed while their frames flow: nothing may reach a
// controller, its draw callback or its surface once it is gone.
TEST(LiveViewChurn, SixtyFourControllersComeAndGoWhileFramesFlow)
{
    pwtest::Environment env;
    pwtest::FakeHost host;
    pwtest::FakeCamera camera { "cam-a", "dev-a", 1, 1001 };
    host.m_cameras["cam-a"] = &camera;
    std::mt19937 random(7);
    constexpr int kTiles = 64;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<QWidget>> surfaces;
        std::vector<std::unique_ptr<CLiveViewController>> controllers;
        for (int i = 0; i < kTiles; ++i) {
            surfaces.push_back(std::make_unique<QWidget>());
            controllers.push_back(std::make_unique<CLiveViewController>(nullptr, surfaces.back().get(), &host));
            ASSERT_TRUE(controllers.back()->StartPreview("cam-a", 0));
            ASSERT_TRUE(controllers.back()->RegisterDrawFun(&CountDraw, nullptr, 5));
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return g_draws.load() > kTiles; }, pwtest::kTimeoutMs));
        // Gone in a shuffled order, with queued frames and reports of the
        // others still arriving between the deletions.
        std::shuffle(controllers.begin(), controllers.end(), random);
        for (auto& controller : controllers) {
            controller.reset();
            QCoreApplication::processEvents();
        }
        const int draws = g_draws.load();
        QTest::qWait(100);
        EXPECT_EQ(g_draws.load(), draws);
    }
}

} // namespace
