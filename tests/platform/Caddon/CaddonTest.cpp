/*
 * Checks the service framework's start-up calls and its callbacks through caddon::control, which
 * sets stage results, lists the calls made and fires what was registered. The first test runs the
 * stages in order and compares the whole call list. The second registers three callbacks, fires
 * each one and checks which thread it ran on.
 */
#include "platform/Caddon/Caddon.h"
#include "platform/Caddon/Control.h"
#include "tests/platform/Caddon/host/ServiceHost.h"

#include <thread>

#include <gtest/gtest.h>

namespace {

std::thread::id g_callbackThread;
std::string g_rccName;
// The plain function callbacks capture nothing, so they hand what they saw back to the test
// through these globals.
void* g_context = nullptr;

void onClose(void* context)
{
    g_callbackThread = std::this_thread::get_id();
    g_context = context;
}
void onRcc(const std::string& name, void*) { g_rccName = name; }

TEST(Caddon, StagesRecordAndFailOnRequest)
{
    caddontest::ServiceHost host;
    // The list is compared whole at the end, so calls recorded earlier have to go first.
    caddon::control::clearRecordedCalls();
    EXPECT_TRUE(initFrameworkFirst("Svc"));
    caddon::control::setStageResult(caddon::control::Stage::Second, false);
    EXPECT_FALSE(initFrameworkSecond());
    caddon::control::setStageResult(caddon::control::Stage::Second, true);
    EXPECT_TRUE(initFrameworkSecond());
    EXPECT_TRUE(initFrameworkLast("Svc"));
    uninitFramework();
    // The refused second stage is recorded as well, hence its two entries.
    const std::vector<std::string> expected = {"initFrameworkFirst Svc", "initFrameworkSecond", "initFrameworkSecond",
                                               "initFrameworkLast Svc", "uninitFramework"};
    EXPECT_EQ(caddon::control::recordedCalls(), expected);
}

TEST(Caddon, CallbacksRunOnTheLibraryThread)
{
    EXPECT_FALSE(caddon::control::fireReboot()) << "nothing registered yet";
    int ctx = 0;
    setCloseCallback(&onClose, &ctx);
    setRegisterRccCallback(&onRcc, nullptr);
    int language = -1;
    std::thread::id languageThread;
    setLanguageCallback([&](int l) {
        language = l;
        languageThread = std::this_thread::get_id();
    });

    ASSERT_TRUE(caddon::control::fireClose());
    // Read without a lock, so the fire call must return after the callback has finished.
    EXPECT_NE(g_callbackThread, std::this_thread::get_id());
    EXPECT_EQ(g_context, &ctx);
    ASSERT_TRUE(caddon::control::fireRegisterRcc("BlackRed"));
    EXPECT_EQ(g_rccName, "BlackRed");
    ASSERT_TRUE(caddon::control::fireLanguage(1));
    EXPECT_EQ(language, 1);
    EXPECT_EQ(languageThread, g_callbackThread);
}

} // namespace
