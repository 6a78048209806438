// The entry's pure decisions and the crash-report set-up; no application
// object is needed except for the high-DPI choice's settings.
#include "src/Calvia/FW/shell/OrvoApplication.h"
#include "src/Calvia/FW/shell/ProgramEntry.h"

#include <gtest/gtest.h>

#include "platform/Harrowin/UserDataPath.h"
#include "platform/Merrik/Merrik.h"

#include <QRegularExpression>

#include <cstdlib>
#include "tests/Common/CommonMethod/LogCapture.h"

namespace {

using namespace clientframework;

TEST(Entry, ScreenOfMinimumSizeOverInjectedScreens)
{
    struct Case {
        const char* name;
        QList<QRect> screens;
        bool expected;
    };
    // The last two cases hold only for the screens taken together. Two of 1024 x 768 side by side
    // span 2048 x 768; 1400 x 600 above 800 x 600 spans 1400 x 1200. No single screen among them
    // reaches 1280 x 768.
    const Case cases[] = {
        {"no screen", {}, false},
        {"1280 x 768", {QRect(0, 0, 1280, 768)}, true},
        {"1279 x 1024", {QRect(0, 0, 1279, 1024)}, false},
        {"1280 x 767", {QRect(0, 0, 1280, 767)}, false},
        {"two 1024 x 768 side by side", {QRect(0, 0, 1024, 768), QRect(1024, 0, 1024, 768)}, true},
        {"wide one and high other", {QRect(0, 0, 1400, 600), QRect(0, 600, 800, 600)}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasScreenOfMinimumSize(c.screens), c.expected) << c.name;
}

// Both limits are inclusive, and each one fails on its own: 1279 is one too narrow however high
// the display is, and 767 one too low however wide.
TEST(Entry, ScalingFromTheDisplaySize)
{
    EXPECT_TRUE(IsDisplayResolutionEnough(1280, 768));
    EXPECT_FALSE(IsDisplayResolutionEnough(1279, 1024));
    EXPECT_FALSE(IsDisplayResolutionEnough(1920, 767));
}

TEST(Entry, SameExeProcessOverAnInjectedTable)
{
    // Pid 99 is not in the table, so it stands for a process that finds only others. With pid 10
    // the one exact match is the caller itself, and "calvia" does not count because case matters.
    const std::vector<os::ProcessInfo> table = {{10, "Calvia"}, {11, "calvia"}, {12, "Brovin"}};
    struct Case {
        const char* name;
        std::string ownName;
        std::uint32_t ownPid;
        bool expected;
    };
    const Case cases[] = {
        {"same name, other pid", "Calvia", 99, true},
        {"own pid only", "Calvia", 10, false},
        {"name differing in case", "CALVIA", 99, false},
        {"no such name", "Derurove", 99, false},
        {"empty own name", "", 99, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameExeProcessRunning(table, c.ownName, c.ownPid), c.expected) << c.name;
}

// With the bounds 1 and 6 the results run from 01 to 05, so the upper bound is left out: 0 gives
// 01% and 4 gives 05%. Negative numbers and the largest int must stay in that range too. Equal
// bounds, as in 100 and 100, leave no span to choose from and give the bound itself.
TEST(Entry, SplashPercentText)
{
    const QString text = QStringLiteral("InitializingPleaseWait");
    for (int random : {0, 1, 2, 3, 4, 5, 17, -3, 2147483647}) {
        const QString s = SplashPercentText(1, 6, text, random);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^InitializingPleaseWait\\(0[1-5]%\\)$")).match(s).hasMatch())
            << s.toStdString();
    }
    EXPECT_EQ(SplashPercentText(1, 6, text, 0), text + QStringLiteral("(01%)"));
    EXPECT_EQ(SplashPercentText(1, 6, text, 4), text + QStringLiteral("(05%)"));
    EXPECT_EQ(SplashPercentText(100, 100, text, 12345), text + QStringLiteral("(100%)"));
    EXPECT_EQ(SplashPercentText(7, 20, text, 3), text + QStringLiteral("(10%)"));
}

// Merrik keeps its settings for the whole process, so they are reset before and after each test.
class CrashReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        Merrik::resetForTesting();
        const char* tmp = std::getenv("ATELON_TEST_TMP");
        const std::string root = std::string(tmp ? tmp : "/tmp") + "/entry-crash-report/Client/";
        ASSERT_TRUE(harrowin::CUserDataPath::Instance().init(root, "Calvia", "Brovin"));
    }
    void TearDown() override { Merrik::resetForTesting(); }
};

TEST_F(CrashReport, RecordsItsSettings)
{
    testsupport::LogCapture log;
    InitCrashReport();
    const Merrik::Settings s = Merrik::currentSettings();
    EXPECT_TRUE(s.initialised);
    EXPECT_EQ(s.dumpOptions, 39783u);
    EXPECT_EQ(s.dumpMaxCount, 1);
    EXPECT_EQ(log.errorCount(), 0u);
}

TEST_F(CrashReport, EachFailureHasItsLine)
{
    // `ordinal` picks the call that is made to fail. A null `line` stands for the dump path
    // message, which is compared by its beginning only because the path follows. The options are
    // still unset when the path fails and already set when the maximum count does.
    struct Case {
        int ordinal;
        const char* line;
        bool optionsSet;
    };
    const Case cases[] = {
        {1, "Failed to Merrik_Init.", false},
        {3, nullptr, false},
        {6, nullptr, false},
        {7, "Failed to Merrik_SetDumpMaxCount [1].", true},
    };
    for (const Case& c : cases) {
        // Without the reset the options recorded in an earlier pass could make `optionsSet` look
        // true.
        Merrik::resetForTesting();
        Merrik::setFailingOrdinalForTesting(c.ordinal);
        testsupport::LogCapture log;
        InitCrashReport();
        ASSERT_EQ(log.errors().size(), 1u) << c.ordinal;
        if (c.line)
            EXPECT_EQ(log.errors()[0].message, c.line) << c.ordinal;
        else
            EXPECT_EQ(log.errors()[0].message.rfind("Failed to Merrik_SetDumpPath [", 0), 0u) << c.ordinal;
        EXPECT_EQ(Merrik::currentSettings().dumpOptions == 39783u, c.optionsSet) << c.ordinal;
    }
}

} // namespace
