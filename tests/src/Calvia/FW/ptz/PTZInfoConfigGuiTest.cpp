// The PTZ worker behind the command layer, and the panel base that takes
// its answers: presets with their names, patrols read, written and cleared
// on the site's dome, refusals, and answers queued on the GUI thread.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include "src/Calvia/FW/ptz/BasicPTZWnd.h"
#include "src/Calvia/FW/ptz/PTZControl.h"
#include "src/Calvia/FW/ptz/PTZInfoConfig.h"
#include "tests/src/Calvia/FW/ptz/PtzTestSite.h"

namespace {

using OrvoPlayWindow::CPTZInfoConfig;
using ptztest::PtzSiteTest;

// A panel that keeps every answer, with the thread it arrived on, and
// enables itself again as the real panel does.
class AnswerPanel final : public OrvoPlayWindow::CBasicPTZWnd {
public:
    struct Answer {
        std::string kind;
        orvo7731::ICamera* camera = nullptr;
        Base::Error::ErrorCode error;
        std::vector<CruisePathStruct> paths;
        std::vector<PresetStruct> presets;
        bool onGuiThread = false;
    };

    OrvoPlayWindow::CPTZControl& control() { return *m_pPTZControl; }

    // Waits for the next answer (bounded: the worker never blocks on the
    // site, so a missing answer is a fault).
    bool waitFor(std::size_t count)
    {
        return QTest::qWaitFor([&] { return m_answers.size() >= count; }, ptztest::kWaitMs);
    }

    std::vector<Answer> m_answers;

    void onSetCruiseFinish(orvo7731::ICamera* camera, Base::Error::ErrorCode error) override
    {
        keep("set", camera, error, {}, {});
    }
    void onGetCruiseFinish(orvo7731::ICamera* camera, Base::Error::ErrorCode error,
        std::vector<CruisePathStruct> paths) override
    {
        keep("patrols", camera, error, std::move(paths), {});
    }
    void onGetCruiseByNoFinish(orvo7731::ICamera* camera, Base::Error::ErrorCode error, CruisePathStruct path) override
    {
        keep("patrol", camera, error, { std::move(path) }, {});
    }
    void onGetPresetFinish(orvo7731::ICamera* camera, Base::Error::ErrorCode error,
        std::vector<PresetStruct> presets) override
    {
        keep("presets", camera, error, {}, std::move(presets));
    }
    void onDelCruiseByNoFinish(orvo7731::ICamera* camera, Base::Error::ErrorCode error) override
    {
        keep("delete", camera, error, {}, {});
    }

private:
    void keep(const char* kind, orvo7731::ICamera* camera, Base::Error::ErrorCode error,
        std::vector<CruisePathStruct> paths, std::vector<PresetStruct> presets)
    {
        Answer a;
        a.kind = kind;
        a.camera = camera;
        a.error = error;
        a.paths = std::move(paths);
        a.presets = std::move(presets);
        a.onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        m_answers.push_back(std::move(a));
        setEnabled(true);
    }
};

Pellox::Preset presetAbility(bool support, int maximum, bool namesOnDevice, std::vector<int> specials = {})
{
    Pellox::Preset ability;
    ability.bSupport = support;
    if (maximum > 0) {
        ability.maxPresetNum.bExist = true;
        ability.maxPresetNum.value = maximum;
    }
    ability.bPresetNameSupport = namesOnDevice;
    if (!specials.empty()) {
        ability.specialNo.bExist = true;
        ability.specialNo.value = std::move(specials);
    }
    return ability;
}

Pellox::Patrol patrolAbility(int maxPoints)
{
    Pellox::Patrol ability;
    if (maxPoints > 0) {
        ability.pointRange.bExist = true;
        ability.pointRange.value.min = 1;
        ability.pointRange.value.max = maxPoints;
    }
    return ability;
}

std::vector<int> numbersOf(const std::vector<PresetStruct>& presets)
{
    std::vector<int> out;
    for (const PresetStruct& p : presets)
        out.push_back(p.iPresetNo);
    return out;
}

std::vector<int> range(int from, int to, const std::vector<std::pair<int, int>>& without = {})
{
    std::vector<int> out;
    for (int n = from; n <= to; ++n) {
        bool skip = false;
        for (const auto& gap : without)
            skip = skip || (n >= gap.first && n <= gap.second);
        if (!skip)
            out.push_back(n);
    }
    return out;
}

const Base::Error::ErrorCode kDone(0, 0);
const Base::Error::ErrorCode kRefused(0, 1);

class PTZWorkerTest : public PtzSiteTest {
protected:
    void SetUp() override
    {
        PtzSiteTest::SetUp();
        m_panel = std::make_unique<AnswerPanel>();
    }
    void TearDown() override
    {
        m_panel.reset();
        PtzSiteTest::TearDown();
    }

    OrvoPlayWindow::CPTZControl& control() { return m_panel->control(); }
    const AnswerPanel::Answer& last() { return m_panel->m_answers.back(); }

    // The patrol record the dome holds now.
    std::vector<std::uint8_t> patrolRecord(const char* id, int no)
    {
        std::vector<std::uint8_t> record;
        EXPECT_TRUE(simsite::patrolRecord(*device(id).device, no, record));
        return record;
    }

    std::unique_ptr<AnswerPanel> m_panel;
};

// The edge cases of the preset list: where the numbers and names come from
// and which numbers are reserved.
TEST_F(PTZWorkerTest, PresetListsFollowTheAbility)
{
    struct Case {
        const char* what;
        orvo7731::ICamera* camera;
        Pellox::Preset ability;
        std::vector<int> numbers;
    };
    m_domeL.m_state.SetLocalPresetName(7, "Seven");
    const std::vector<Case> cases = {
        { "no support: 255 numbers without the reserved ones", &m_domeL, presetAbility(false, 0, false),
            range(1, 255, { { 33, 44 }, { 92, 105 } }) },
        { "a special list replaces the reserved ranges", &m_domeL, presetAbility(true, 120, false, { 3, 40, 100 }),
            range(1, 120, { { 3, 3 }, { 40, 40 }, { 100, 100 } }) },
        { "the maximum bounds the list", &m_domeP, presetAbility(true, 8, true), range(1, 8) },
        { "a maximum past the 300 name records stops at 300", &m_domeL, presetAbility(true, 1000, true),
            range(1, 300, { { 33, 44 }, { 92, 105 } }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control().SetCamera(c.camera);
        const std::size_t before = m_panel->m_answers.size();
        control().GetDevicePreset(c.camera, c.ability);
        ASSERT_TRUE(m_panel->waitFor(before + 1));
        EXPECT_EQ(last().kind, "presets");
        EXPECT_EQ(last().error, kDone);
        EXPECT_EQ(numbersOf(last().presets), c.numbers);
    }
    // Names: the local ones of this machine, or the device's.
    control().SetCamera(&m_domeL);
    control().GetDevicePreset(&m_domeL, presetAbility(false, 0, false));
    ASSERT_TRUE(m_panel->waitFor(cases.size() + 1));
    EXPECT_EQ(last().presets[6].strName, "Seven");
    EXPECT_EQ(last().presets[0].strName, "");

    control().SetCamera(&m_domeP);
    control().GetDevicePreset(&m_domeP, presetAbility(true, 8, true));
    ASSERT_TRUE(m_panel->waitFor(cases.size() + 2));
    ASSERT_EQ(last().presets.size(), 8u);
    EXPECT_EQ(last().presets[0].strName, "Gate");
    EXPECT_EQ(last().presets[1].strName, "Yard");
    EXPECT_EQ(last().presets[2].strName, "");
}

// A device name of the full 32 bytes has no closing zero.
TEST_F(PTZWorkerTest, AFullLengthNameIsReadToTheEndOfItsField)
{
    tagMIXEP_PRESET_NAME record {};
    std::memcpy(record.byName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 32);
    record.wPanPos = 7;
    EXPECT_EQ(OrvoPlayWindow::PresetNameToQString(record.byName), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
}

// The fault this guards against: a failed name read answered done with
// blank names, and the panel blanked the names it showed. The error now
// comes back without a list.
TEST_F(PTZWorkerTest, AFailedNameReadIsPassedOnWithoutAList)
{
    simsite::TimelineEvent off;
    off.atMs = ptztest::kSiteMs + 1000;
    off.target = "P";
    off.kind = simsite::EventKind::Offline;
    simsite::Site::instance().scheduleForTesting(off);
    advanceMs(2000);
    control().SetCamera(&m_domeP);
    control().GetDevicePreset(&m_domeP, presetAbility(true, 8, true));
    ASSERT_TRUE(m_panel->waitFor(1));
    EXPECT_EQ(last().error.module, 50);
    EXPECT_NE(last().error.code, 0);
    EXPECT_TRUE(last().presets.empty());
}

TEST_F(PTZWorkerTest, RequestsThatCannotBeServedAreRefused)
{
    ptztest::PtzCamera stranger("cam-x", "dev-p", 1, 1101);
    control().SetCamera(&m_domeL);
    m_domeL.m_hasState = false;
    CruisePathStruct unnumbered;
    unnumbered.iCruiseNo = 0;
    unnumbered.vecPoints.resize(1);
    unnumbered.vecPoints[0].iPresetNo = 1;
    const std::vector<std::pair<const char*, std::function<void()>>> requests = {
        { "local names without a state object", [&] { control().GetDevicePreset(&m_domeL, presetAbility(false, 0, false)); } },
        { "presets of another camera", [&] { control().GetDevicePreset(&stranger, presetAbility(false, 0, false)); } },
        { "patrols of no camera", [&] { control().GetDevicePatrol(nullptr, 4, patrolAbility(0)); } },
        { "no patrols asked", [&] { control().GetDevicePatrol(&m_domeL, 0, patrolAbility(0)); } },
        { "a path numbered 0", [&] { control().SetDevicePatrol(&m_domeL, 32, unnumbered); } },
        { "clearing for another camera", [&] { control().DelDevicePatrolByNo(&stranger, 1, patrolAbility(0)); } },
    };
    const std::int64_t generation = simsite::State::instance().generation();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].first);
        requests[i].second();
        ASSERT_TRUE(m_panel->waitFor(i + 1));
        EXPECT_EQ(last().error, kRefused);
        EXPECT_TRUE(last().presets.empty());
        EXPECT_TRUE(last().paths.empty());
    }
    EXPECT_EQ(simsite::State::instance().generation(), generation) << "nothing was written";
}

// A request that waited while the panel moved to another camera is
// answered as refused, for the camera it was made for.
TEST_F(PTZWorkerTest, ARequestForAReplacedCameraIsRefused)
{
    control().SetCamera(&m_domeP);
    control().GetDevicePatrol(&m_domeP, 4, patrolAbility(32));
    control().SetCamera(&m_domeO);
    // Both answers may still be on their way; the second one is refused
    // whatever the worker managed before the change.
    control().GetDevicePatrolByNo(&m_domeP, 1, patrolAbility(32));
    ASSERT_TRUE(m_panel->waitFor(2));
    EXPECT_EQ(m_panel->m_answers[1].kind, "patrol");
    EXPECT_EQ(m_panel->m_answers[1].camera, &m_domeP);
    EXPECT_EQ(m_panel->m_answers[1].error, kRefused);
    EXPECT_TRUE(m_panel->m_answers[1].paths[0].vecPoints.empty());
}

// Reading more patrols than the dome has: the read stops at the first
// failure and answers it with the patrols read before.
TEST_F(PTZWorkerTest, APatrolReadStopsAtTheFirstFailureWithWhatItRead)
{
    control().SetCamera(&m_domeP);
    control().GetDevicePatrol(&m_domeP, 16, patrolAbility(32));
    ASSERT_TRUE(m_panel->waitFor(1));
    EXPECT_EQ(last().error.module, 50) << "patrol 5 is beyond the dome's four";
    ASSERT_EQ(last().paths.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(last().paths[static_cast<std::size_t>(i)].iCruiseNo, i + 1);
    ASSERT_EQ(last().paths[0].vecPoints.size(), 2u);
    EXPECT_EQ(last().paths[0].vecPoints[1].iPresetNo, 2);
    EXPECT_EQ(last().paths[0].vecPoints[1].iStayTime, 6);
    EXPECT_EQ(last().paths[0].vecPoints[1].iSpeed, 12);
    EXPECT_TRUE(last().paths[1].vecPoints.empty());
}

// Slots are read in order; an empty slot does not end the scan, and a
// slot without a preset is a point only when its flag says so.
TEST_F(PTZWorkerTest, RecordSlotsBecomePoints)
{
    MIXEP_CRUISEPOINT_V50 record {};
    record.dwSize = sizeof(record);
    record.struCruisePoint[0].wPresetNo = 3;
    record.struCruisePoint[0].wDwell = 9;
    record.struCruisePoint[0].bySpeed = 14;
    record.struCruisePoint[1].wPresetNo = 0;
    record.struCruisePoint[1].bySupport = 0;
    record.struCruisePoint[2].wPresetNo = 7;
    record.struCruisePoint[4].wPresetNo = 0;
    record.struCruisePoint[4].bySupport = 1;
    record.struCruisePoint[4].wDwell = 2;
    // Past the ability's 32 points, and the record's last slot.
    record.struCruisePoint[40].wPresetNo = 8;
    record.struCruisePoint[260].wPresetNo = 9;

    struct Case {
        const char* what;
        Pellox::Patrol ability;
        std::vector<int> presets;
    };
    const std::vector<Case> cases = {
        { "32 slots without a range", patrolAbility(0), { 3, 7, 0 } },
        { "a range of 3 points", patrolAbility(3), { 3, 7 } },
        { "a range past the record stops at its 261 slots", patrolAbility(1000), { 3, 7, 0, 8, 9 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CruisePathStruct path;
        CPTZInfoConfig::ReadCruisePoints(path, record, c.ability);
        std::vector<int> presets;
        for (const PatrolPoint& p : path.vecPoints)
            presets.push_back(p.iPresetNo);
        EXPECT_EQ(presets, c.presets);
        EXPECT_EQ(path.vecPoints[0].iStayTime, 9);
        EXPECT_EQ(path.vecPoints[0].iSpeed, 14);
    }
}

// A written path comes back point for point; one longer than the record
// keeps its first 261 points and nothing is written past the record.
TEST_F(PTZWorkerTest, WrittenPatrolsComeBackAndStopAtTheRecordsSlots)
{
    control().SetCamera(&m_domeP);
    CruisePathStruct path;
    path.iCruiseNo = 2;
    for (int i = 0; i < 300; ++i) {
        PatrolPoint p;
        p.iPresetNo = 1 + i % 8;
        p.iStayTime = 1 + i % 60;
        p.iSpeed = 1 + i % 40;
        path.vecPoints.push_back(p);
    }
    control().SetDevicePatrol(&m_domeP, 32, path);
    ASSERT_TRUE(m_panel->waitFor(1));
    ASSERT_EQ(last().error, kDone);

    const std::vector<std::uint8_t> record = patrolRecord("P", 2);
    ASSERT_EQ(record.size(), sizeof(MIXEP_CRUISEPOINT_V50));
    MIXEP_CRUISEPOINT_V50 stored {};
    std::memcpy(&stored, record.data(), sizeof(stored));
    EXPECT_EQ(stored.dwSize, 3140u);
    for (int k = 0; k < 261; ++k) {
        ASSERT_EQ(stored.struCruisePoint[k].wPresetNo, path.vecPoints[static_cast<std::size_t>(k)].iPresetNo) << k;
        ASSERT_EQ(stored.struCruisePoint[k].wDwell, path.vecPoints[static_cast<std::size_t>(k)].iStayTime) << k;
        ASSERT_EQ(stored.struCruisePoint[k].bySpeed, path.vecPoints[static_cast<std::size_t>(k)].iSpeed) << k;
        ASSERT_EQ(stored.struCruisePoint[k].bySupport, 0) << k;
    }
    for (std::uint8_t b : stored.byRes)
        EXPECT_EQ(b, 0);

    control().GetDevicePatrolByNo(&m_domeP, 2, patrolAbility(5));
    ASSERT_TRUE(m_panel->waitFor(2));
    EXPECT_EQ(last().error, kDone);
    ASSERT_EQ(last().paths.size(), 1u);
    EXPECT_EQ(last().paths[0].iCruiseNo, 2);
    ASSERT_EQ(last().paths[0].vecPoints.size(), 5u);
    EXPECT_EQ(last().paths[0].vecPoints[4].iPresetNo, 5);
    EXPECT_EQ(last().paths[0].vecPoints[4].iStayTime, 5);
}

// The fault this guards against: clearing sent points 1 to M - 1, so the
// last point of a full patrol survived its deletion.
TEST_F(PTZWorkerTest, ClearingAPatrolClearsEveryPointToTheLast)
{
    control().SetCamera(&m_domeP);
    CruisePathStruct path;
    path.iCruiseNo = 3;
    for (int i = 0; i < 32; ++i) {
        PatrolPoint p;
        p.iPresetNo = 1 + i % 2;
        p.iStayTime = 5;
        p.iSpeed = 10;
        path.vecPoints.push_back(p);
    }
    control().SetDevicePatrol(&m_domeP, 32, path);
    ASSERT_TRUE(m_panel->waitFor(1));
    ASSERT_EQ(last().error, kDone);

    const std::int64_t generation = simsite::State::instance().generation();
    control().DelDevicePatrolByNo(&m_domeP, 3, patrolAbility(32));
    ASSERT_TRUE(m_panel->waitFor(2));
    EXPECT_EQ(last().error, kDone);
    EXPECT_EQ(simsite::State::instance().generation() - generation, 32) << "one command per point";
    EXPECT_TRUE(simsite::patrolPoints(patrolRecord("P", 3).data(), patrolRecord("P", 3).size()).empty());
}

// The answers come back on the GUI thread, in the order of the requests,
// and the command layer disables the panel until the panel's slot enables
// it again.
TEST_F(PTZWorkerTest, AnswersArriveInOrderOnTheGuiThread)
{
    control().SetCamera(&m_domeP);
    EXPECT_FALSE(control().isWorkerRunningForTesting()) << "the thread starts with the first request";
    control().GetDevicePreset(&m_domeP, presetAbility(true, 8, true));
    EXPECT_FALSE(m_panel->isEnabled());
    control().GetDevicePatrol(&m_domeP, 2, patrolAbility(32));
    control().GetDevicePatrolByNo(&m_domeP, 1, patrolAbility(32));
    control().DelDevicePatrolByNo(&m_domeP, 4, patrolAbility(32));
    ASSERT_TRUE(m_panel->waitFor(4));
    EXPECT_TRUE(control().isWorkerRunningForTesting());
    const std::vector<std::string> kinds = { "presets", "patrols", "patrol", "delete" };
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(m_panel->m_answers[i].kind, kinds[i]);
        EXPECT_TRUE(m_panel->m_answers[i].onGuiThread);
        EXPECT_EQ(m_panel->m_answers[i].camera, &m_domeP);
    }
    EXPECT_TRUE(m_panel->isEnabled());
}

TEST_F(PTZWorkerTest, SavingAPatrolShowsSavingOnTheConfirmButtonWhenThereIsOne)
{
    control().SetCamera(&m_domeP);
    CruisePathStruct path;
    path.iCruiseNo = 1;
    path.vecPoints.resize(1);
    path.vecPoints[0].iPresetNo = 2;
    control().SetDevicePatrol(&m_domeP, 32, path);
    EXPECT_FALSE(m_panel->isEnabled()) << "an owner without the button is only disabled";
    ASSERT_TRUE(m_panel->waitFor(1));

    auto* box = new QWidget(m_panel.get());
    auto* confirm = new QPushButton(QStringLiteral("Confirm"), box);
    confirm->setObjectName(QStringLiteral("m_pConfirmBtn"));
    control().SetDevicePatrol(&m_domeP, 32, path);
    EXPECT_EQ(confirm->text(), QStringLiteral("Saving"));
    EXPECT_FALSE(m_panel->isEnabled());
    ASSERT_TRUE(m_panel->waitFor(2));
}

// D2 goes offline by the timeline while 16 patrols are read: the answer
// is the SDK's error with the patrols read so far, and the dome's state
// file is left as it was.
TEST_F(PTZWorkerTest, ADomeGoingOfflineDuringAReadAnswersWithThePatrolsReadSoFar)
{
    // The worker's reads of the clock move it on by a millisecond each, so
    // the offline moment falls inside the read whatever the layers read.
    std::atomic<std::int64_t> workerReads { 0 };
    const Qt::HANDLE gui = QThread::currentThreadId();
    simsite::Clock::set([&] {
        std::int64_t ms = m_siteMs.load();
        if (QThread::currentThreadId() != gui)
            ms += ++workerReads;
        return simsite::Clock::TimePoint(std::chrono::milliseconds(ms));
    });
    control().SetCamera(&m_domeO);
    control().GetDevicePatrol(&m_domeO, 16, patrolAbility(32));
    ASSERT_TRUE(m_panel->waitFor(1));
    ASSERT_EQ(last().error, kDone);
    ASSERT_EQ(last().paths.size(), 16u);
    const std::int64_t readsOf16 = workerReads.exchange(0);
    ASSERT_GT(readsOf16, 0);

    const std::string stateBefore = simsite::State::instance().get({ "domes" }).toStyledString();
    const std::int64_t generation = simsite::State::instance().generation();
    simsite::TimelineEvent off;
    off.atMs = m_siteMs.load() + readsOf16 / 2;
    off.target = "O";
    off.kind = simsite::EventKind::Offline;
    simsite::Site::instance().scheduleForTesting(off);

    control().GetDevicePatrol(&m_domeO, 16, patrolAbility(32));
    ASSERT_TRUE(m_panel->waitFor(2));
    EXPECT_EQ(last().error.module, 50);
    EXPECT_NE(last().error.code, 0);
    ASSERT_GE(last().paths.size(), 1u);
    ASSERT_LT(last().paths.size(), 16u);
    for (std::size_t i = 0; i < last().paths.size(); ++i)
        EXPECT_EQ(last().paths[i].iCruiseNo, static_cast<int>(i) + 1);
    EXPECT_EQ(last().paths[0].vecPoints.size(), 1u);
    EXPECT_EQ(simsite::State::instance().generation(), generation);
    EXPECT_EQ(simsite::State::instance().get({ "domes" }).toStyledString(), stateBefore);
}

// The panel is placed as a frame and maps its widgets through the base;
// each answer reaches the most derived panel's slot through the
// meta-object.
TEST_F(PTZWorkerTest, ThePanelBaseAnswersToItsNamesAndDispatchesToTheDerivedSlots)
{
    QObject* panel = m_panel.get();
    EXPECT_NE(panel->qt_metacast("OrvoPlayWindow::CBasicPTZWnd"), nullptr);
    EXPECT_EQ(panel->qt_metacast("Glimmet::CDataObjectMapper"),
        static_cast<void*>(static_cast<Glimmet::CDataObjectMapper*>(m_panel.get())));
    EXPECT_NE(qobject_cast<Glimmet::CFrame*>(panel), nullptr);

    ASSERT_TRUE(QMetaObject::invokeMethod(panel, "onDelCruiseByNoFinish", Qt::DirectConnection,
        Q_ARG(orvo7731::ICamera*, &m_domeP), Q_ARG(Base::Error::ErrorCode, kRefused)));
    ASSERT_EQ(m_panel->m_answers.size(), 1u);
    EXPECT_EQ(last().kind, "delete");
    EXPECT_EQ(last().error, kRefused);
}

} // namespace
