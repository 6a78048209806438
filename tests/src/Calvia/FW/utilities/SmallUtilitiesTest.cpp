/*
 * Checks small helpers of the client: temperature conversion and unit signs, the scope timer, the
 * software name and the shared alarm record. The conversion and sign tests compare tables of
 * inputs and results. The others work on process-wide state such as log hooks, the timer switch,
 * the held name and the single alarm record, so the timer test puts its hooks back and the alarm
 * test relies on being the first to ask for the record.
 */
#include <string>
#include <thread>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "platform/Zyr/Zyr.h"
#include "platform/orvo7731/ISystemConfig.h"
#include "src/Calvia/FW/utilities/AlarmConfig.h"
#include "src/Calvia/FW/utilities/FunctionTimer.h"
#include "src/Calvia/FW/utilities/SoftNameHolder.h"
#include "src/Calvia/FW/utilities/TempUnitConverter.h"
#include "src/Calvia/FW/utilities/TempUnitSign.h"

using namespace clientframework;

TEST(TempUnitConverter, TableOfConversions)
{
    const CTempUnitConverter& c = CTempUnitConverter::Instance();
    struct Case {
        int from;
        int to;
        double in;
        float out; // the float the one-decimal text reads back as
    };
    // Units are 0 for Celsius, 1 for Fahrenheit and 2 for Kelvin. Halves do not come out alike in
    // both directions: 0 °C gives 273.2 K, but 0 K gives -273.1 °C. 36.55 gives 36.5 because the
    // nearest double lies just below the half. A change to the rounding has to keep these rows.
    const Case cases[] = {
        {0, 2, 0.0, 273.2f},    {2, 0, 0.0, -273.1f},  {2, 0, 273.2, 0.1f},   {1, 0, 100.0, 37.8f},
        {0, 1, 36.6, 97.9f},    {0, 1, -40.0, -40.0f}, {0, 0, 36.55, 36.5f},  {0, 2, 36.6, 309.8f},
        {1, 2, 32.0, 273.2f},   {2, 1, 373.15, 212.0f}, {0, 0, -0.04, -0.0f}, {2, 2, 300.0, 300.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.from) + "->" + std::to_string(k.to) + " " + std::to_string(k.in));
        EXPECT_EQ(c.convert(k.from, k.to, k.in), static_cast<double>(k.out));
    }
    // 100 °F is 37.777… °C, written as "37.8" and read back as a float; widened to double, that
    // float is 37.79999923706055, not 37.8.
    EXPECT_EQ(c.convert(1, 0, 100.0), 37.79999923706055);
    EXPECT_EQ(c.roundToTenth(1e300), 1e300); // text too long for a float: kept
    // Floats of this size are 1 apart, so the tenth is lost anyway: the text 12345679.0 reads back
    // as exactly 12345679.
    EXPECT_EQ(c.roundToTenth(12345678.96), static_cast<double>(12345679.0f));
}

namespace {

std::vector<std::string> g_debugLines;
std::vector<std::string> g_qtLines;

void DebugHook(const char* text, void*)
{
    // The text is copied, so the line outlives the pointer handed to the hook.
    g_debugLines.emplace_back(text);
}

void QtHandler(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    g_qtLines.push_back(msg.toStdString());
}

} // namespace

namespace {

// System options that report a given unit as the one last loaded.
class TwoUnitSystemConfig final : public orvo7731::ISystemConfig {
public:
    explicit TwoUnitSystemConfig(int loaded)
        : m_loaded(loaded)
    {
    }
    int getLogRetentionTime() override { return 0; }
    int getTempDataSaveInterval() override { return 0; }
    int getApplicationMaximizationType() override { return 0; }
    int getNetworkPerformance() override { return 0; }
    bool isEnableAutoLogin() override { return false; }
    // The one getter that reports the given unit. The others return fixed values, so a helper that
    // read another setting would fail the table below.
    int getServiceTempUnit() override { return m_loaded; }
    int getSnapshotPicType() override { return 0; }
    int getDisplayScale() override { return 0; }
    int getPlayPerformance() override { return 0; }
    bool isEnableHardDecode() override { return false; }
    std::string getVideoSavedPath() override { return {}; }
    std::string getPictureSavedPath() override { return {}; }
    bool isEnableAlarmPicSave() override { return false; }
    std::string getDiskName() override { return {}; }
    std::string getAlarmSoundSavedPath() override { return {}; }
    // Observers are accepted but not kept: the loaded unit is fixed at construction, so there is
    // no change to report.
    bool RegisterObserver(orvo7731::ISystemConfigObserver*) override { return true; }
    bool AsyncUnregisterObserver(orvo7731::ISystemConfigObserver*) override { return true; }
    bool SyncUnregisterObserver(orvo7731::ISystemConfigObserver*) override { return true; }

private:
    int m_loaded;
};

} // namespace

TEST(TempUnitSign, SignOfEachUnitAndOfTheUnitInUse)
{
    struct Case {
        int unit;
        QString sign;
    };
    const Case cases[] = {
        { 0, QStringLiteral("\u2103") },
        { 1, QStringLiteral("\u2109") },
        { 2, QStringLiteral("K") },
        { 3, QStringLiteral("\u2103") }, // unknown: shown as Celsius
        { -1, QStringLiteral("\u2103") },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.unit);
        EXPECT_EQ(TempUnitSign(k.unit), k.sign);
        TwoUnitSystemConfig config(k.unit);
        // The unit itself is passed on unchanged, even 3 or -1; just the sign falls back to
        // Celsius.
        EXPECT_EQ(TempUnitInUse(&config), k.unit);
        EXPECT_EQ(TempUnitSignInUse(&config), k.sign);
    }
    // Without system options the unit in use is 0, Celsius.
    EXPECT_EQ(TempUnitInUse(nullptr), 0);
    EXPECT_EQ(TempUnitSignInUse(nullptr), QStringLiteral("\u2103"));
}

TEST(FunctionTimer, LogsOnlyAboveItsThreshold)
{
    Zyr_SetOutputDebugHook(&DebugHook, nullptr);
    QtMessageHandler previous = qInstallMessageHandler(&QtHandler);
    long now = 0;
    const auto clock = [&] { return now; };
    // The timer reads the fake clock, which moves on before the timer leaves scope at the end of
    // each pass. With a threshold of 5, the passes of 0 and 5 stay silent while 6 and 120 are
    // logged: the time must exceed the threshold, not just reach it.
    for (long elapsed : {0L, 5L, 6L, 120L}) {
        CFunctionTimer timer("clientframework::COrvoApplication::InitBase", "Kelm", 5, clock);
        now += elapsed;
    }
    // 100 is well above the threshold, so only the switch can keep this timer silent.
    CFunctionTimer::setEnabled(false);
    {
        CFunctionTimer timer("off", "Kelm", 5, clock);
        now += 100;
    }
    CFunctionTimer::setEnabled(true);
    qInstallMessageHandler(previous);
    Zyr_SetOutputDebugHook(nullptr, nullptr);

    EXPECT_EQ(g_debugLines, (std::vector<std::string>{
                                "Exit function:clientframework::COrvoApplication::InitBase, Spend Time: 6",
                                "Exit function:clientframework::COrvoApplication::InitBase, Spend Time: 120"}));
    // Both outputs get the same two events but differ in spacing: the Qt text has a space on
    // either side of the name and two before the number.
    EXPECT_EQ(g_qtLines, (std::vector<std::string>{
                             "Exit function: clientframework::COrvoApplication::InitBase , Spend Time:  6",
                             "Exit function: clientframework::COrvoApplication::InitBase , Spend Time:  120"}));
}

TEST(SoftNameHolder, NameFromTheSoftwareInformation)
{
    EXPECT_EQ(COrvoString::softNameString(), QString("Varnok Atelon"));
    CSoftNameHolder& holder = CSoftNameHolder::Instance();
    EXPECT_EQ(holder.getSoftName(), "Varnok Atelon");
    // Null and empty names are ignored, so the name held before stays.
    holder.setSoftName(nullptr);
    holder.setSoftName("");
    EXPECT_EQ(holder.getSoftName(), "Varnok Atelon");
    holder.setSoftName("Atelon \xE2\x84\xA2");
    EXPECT_EQ(holder.getSoftName(), "Atelon \xE2\x84\xA2");
}

// No other test of this program touches the alarm options, so these are the
// first calls of the process: started together, they make one record.
TEST(AlarmConfig, ConcurrentFirstCallsOfInstanceMakeOneRecord)
{
    CAlarmConfig* seen[8] = {};
    std::vector<std::thread> threads;
    // Each thread writes its own array element. The captured reference names that element, not the
    // loop variable, so it stays valid after the pass ends.
    for (CAlarmConfig*& slot : seen)
        threads.emplace_back([&slot] { slot = CAlarmConfig::Instance(); });
    for (std::thread& t : threads)
        t.join();
    // The joins above make the threads' writes visible here, so the slots can be read without a
    // lock.
    ASSERT_NE(seen[0], nullptr);
    for (CAlarmConfig* record : seen)
        EXPECT_EQ(record, seen[0]);
    EXPECT_EQ(CAlarmEventOptions::Instance(), seen[0]);
}
