/*
 * Tests the list of shutdown functions, which runs its entries from last to first, each at most
 * once, and warns about slow ones. Plain functions write their letter to a global list, which
 * shows the order. Time comes from a fake clock in g_now that slowStep moves forward, so no test
 * really waits. LogCapture collects the warnings for comparison.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/CommonMethod/UnInitFunManager.h"
#include "tests/Common/CommonMethod/LogCapture.h"

using comm_method::CUnInitFunManager;

namespace {

std::vector<std::string> g_calls;
// Fake time in milliseconds, read by the clock that the tests install.
std::int64_t g_now = 0;

// The three steps differ in return type to show that the list takes each kind. Their results do
// not steer the run: stepC runs first and returns false, and B and A still follow.
void stepA() { g_calls.push_back("A"); }
int stepB() { g_calls.push_back("B"); return 7; }
bool stepC() { g_calls.push_back("C"); return false; }

std::vector<std::string> warnings(const testsupport::LogCapture& capture)
{
    std::vector<std::string> out;
    for (const auto& r : capture.records()) {
        // Other loggers and levels are left out, so unrelated log lines cannot upset the count.
        if (r.logger == "default" && r.level == el::Level::Warning) {
            out.push_back(r.message);
        }
    }
    return out;
}

class UnInitFunManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive each test, so they are reset here.
        g_calls.clear();
        g_now = 0;
        m_list.setClockForTesting([] { return g_now; });
    }
    CUnInitFunManager m_list;
};

TEST_F(UnInitFunManagerTest, RunsLastToFirstOnceAndKeepsTheEntries)
{
    m_list.addUnInitFun(&stepA);
    m_list.addUnInitFun(&stepB);
    m_list.addUnInitFun(&stepC);
    // The cast is needed because a bare nullptr has no signature to choose an overload by.
    m_list.addUnInitFun(static_cast<void (*)()>(nullptr)); // nothing to run: not an entry

    m_list.UnintAll();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C", "B", "A"}));
    // Entries stay in the list after they ran, so its size cannot tell whether a step is still to
    // run.
    EXPECT_EQ(m_list.sizeForTesting(), 3u);

    // A step runs at most once, even when the list is run again.
    m_list.UnintAll();
    EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(UnInitFunManagerTest, LabelIsTheTypeNameSharedBySignature)
{
    m_list.addUnInitFun(&stepB);
    // The cast turns the lambda into a plain function pointer with the signature of stepB, hence
    // the same label.
    m_list.addUnInitFun(static_cast<int (*)()>([] { return 0; }));
    m_list.addUnInitFun(&stepA);
    const auto& labels = m_list.labelsForTesting();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], labels[1]);
    EXPECT_NE(labels[0], labels[2]);
    EXPECT_EQ(labels[2], typeid(void (*)()).name());
}

// 50 ms is the limit itself and goes unreported; 51 is reported with the
// step's index counted from the end.
std::int64_t g_slowCost = 0;
bool slowStep()
{
    // Moves the clock during the step, so the list measures exactly this cost.
    g_now += g_slowCost;
    return true;
}

TEST_F(UnInitFunManagerTest, SlowStepsAreReportedAboveFiftyMilliseconds)
{
    struct Row {
        std::int64_t cost;
        bool reported;
    };
    // g_now is not reset between rows and ends them at 0, 50, 101 and 501. Only the difference
    // across a step counts, so the third row still measures 51.
    for (const Row row : {Row{0, false}, Row{50, false}, Row{51, true}, Row{400, true}}) {
        SCOPED_TRACE(row.cost);
        // Each row needs a new list, because a step that has run is not run again.
        CUnInitFunManager list;
        list.setClockForTesting([] { return g_now; });
        // Only the first registered step is slow: index 2 from the end.
        list.addUnInitFun(&slowStep);
        list.addUnInitFun(&stepA);
        list.addUnInitFun(&stepB);
        g_slowCost = row.cost;
        testsupport::LogCapture capture;
        list.UnintAll();
        const auto w = warnings(capture);
        if (!row.reported) {
            EXPECT_TRUE(w.empty());
            continue;
        }
        ASSERT_EQ(w.size(), 1u);
        const std::string label = typeid(bool (*)()).name();
        // The last registered step, stepB, has index 0 and stepA has 1, which leaves 2 for
        // slowStep. The whole text is compared, so a change of wording breaks this test.
        EXPECT_EQ(w[0], "the unit too slow, the fun is " + label + ", time is " + std::to_string(row.cost)
                + ", index is 2.");
    }
}

} // namespace
