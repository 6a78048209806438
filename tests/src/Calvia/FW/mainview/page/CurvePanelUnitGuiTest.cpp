// The live-view page's curve panel built while a temperature unit saved in
// the options waits for the restart its change asks for.

#include <QtCore/QString>

#include <gtest/gtest.h>

#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/AdvancedSequenceChart.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/BrokenLineChart.h"
#include "tests/src/Calvia/FW/mainview/page/PageFixture.h"

namespace mvpage {
namespace {

struct UnitCase {
    int inUse; // as last loaded from the service
    int edited; // saved in the options, not loaded yet
    const char* unit;
};

class CurvePanelUnitTest : public PageTest, public ::testing::WithParamInterface<UnitCase> {
protected:
    void SetUp() override
    {
        systemConfig()->setServiceTempUnitForTesting(GetParam().inUse);
        systemConfig()->setTempUnit(GetParam().edited);
        PageTest::SetUp();
    }
    void TearDown() override
    {
        PageTest::TearDown();
        systemConfig()->setServiceTempUnitForTesting(0);
        systemConfig()->setTempUnit(0);
    }
};

// The curves carry the service's values in the unit in use; the panel's
// axis title and value box name that unit, not the one waiting.
TEST_P(CurvePanelUnitTest, TheCurvePanelIsLabelledInTheUnitInUse)
{
    ASSERT_EQ(systemConfig()->getServiceTempUnit(), GetParam().inUse);
    auto* panel = page().findChild<publicchartwork::AdvancedSequenceChart*>("tempCurve");
    ASSERT_NE(panel, nullptr);
    auto* chart = dynamic_cast<publicchartwork::BrokenLineChart*>(panel->chart());
    ASSERT_NE(chart, nullptr);
    const QString unit = QString::fromUtf8(GetParam().unit);
    EXPECT_EQ(chart->unit(), unit);
    EXPECT_TRUE(chart->yTitle().endsWith("(" + unit + ")")) << chart->yTitle().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Units, CurvePanelUnitTest,
    ::testing::Values(UnitCase { 0, 1, "℃" }, UnitCase { 1, 2, "℉" }, UnitCase { 2, 0, "K" }));

} // namespace
} // namespace mvpage
