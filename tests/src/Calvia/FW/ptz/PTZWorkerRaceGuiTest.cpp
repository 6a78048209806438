// GUI commands through the command layer while its worker reads the same
// dome's presets and patrols: the stream, the camera's PTZ state and the
// worker's camera are shared by the two threads. Run under ThreadSanitizer
// in CI.

#include <QtTest/QTest>

#include "src/Calvia/FW/ptz/BasicPTZWnd.h"
#include "tests/src/Calvia/FW/ptz/PtzTestSite.h"

namespace {

class CountingPanel final : public OrvoPlayWindow::CBasicPTZWnd {
public:
    OrvoPlayWindow::CPTZControl& control() { return *m_pPTZControl; }
    int m_answers = 0;
    int m_presetAnswers = 0;

    void onSetCruiseFinish(orvo7731::ICamera*, Base::Error::ErrorCode) override { ++m_answers; }
    void onGetCruiseFinish(orvo7731::ICamera*, Base::Error::ErrorCode, std::vector<CruisePathStruct>) override
    {
        ++m_answers;
    }
    void onGetCruiseByNoFinish(orvo7731::ICamera*, Base::Error::ErrorCode, CruisePathStruct) override { ++m_answers; }
    void onGetPresetFinish(orvo7731::ICamera*, Base::Error::ErrorCode, std::vector<PresetStruct> presets) override
    {
        ++m_answers;
        if (!presets.empty())
            ++m_presetAnswers;
    }
    void onDelCruiseByNoFinish(orvo7731::ICamera*, Base::Error::ErrorCode) override { ++m_answers; }
};

using PTZWorkerRaceTest = ptztest::PtzSiteTest;

TEST_F(PTZWorkerRaceTest, GuiCommandsWhileTheWorkerReadsPresetsStayClean)
{
    // The panel goes before the site's clock: its destructor waits for the
    // worker, which may still read the clock.
    auto panel = std::make_unique<CountingPanel>();
    OrvoPlayWindow::CPTZControl& control = panel->control();
    ASSERT_TRUE(control.SetCamera(&m_domeP));

    Pellox::Preset presets;
    presets.bSupport = true;
    presets.maxPresetNum.bExist = true;
    presets.maxPresetNum.value = 8;
    presets.bPresetNameSupport = true;
    Pellox::Patrol patrols;
    constexpr int kRounds = 40;
    for (int i = 0; i < kRounds; ++i) {
        control.GetDevicePreset(&m_domeP, presets);
        control.GetDevicePatrol(&m_domeP, 4, patrols);
    }
    // Meanwhile, on the GUI thread: moves, preset calls, names and the
    // running states, and a rebinding that the worker reads.
    for (int i = 0; i < kRounds; ++i) {
        advanceMs(100);
        control.Control(static_cast<unsigned int>(21 + i % 8), 0, 1 + i % 7);
        control.Control(static_cast<unsigned int>(21 + i % 8), 1, 1 + i % 7);
        control.Preset(39, static_cast<unsigned int>(1 + i % 2));
        control.SetLocalPresetName(QStringLiteral("name %1").arg(i), static_cast<unsigned int>(1 + i % 8));
        control.SetPatrolRunning(i % 2 == 0, 1);
        control.IsPatrolRunning();
        if (i == kRounds / 2) {
            control.SetCamera(&m_domeL);
            control.SetCamera(&m_domeP);
        }
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->m_answers == 2 * kRounds; }, ptztest::kWaitMs * 3));
    EXPECT_GT(panel->m_presetAnswers, 0);
    panel.reset();
}

} // namespace
