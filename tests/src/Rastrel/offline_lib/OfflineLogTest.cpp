// The engine log print: thresholds, tags, truncation and message safety.
#include <string>
#include <vector>

#include "tests/src/Rastrel/offline_lib/PicFixture.h"

using namespace offline_test;

TEST(OfflineLog, LevelsModulesAndTags)
{
    struct Case {
        const char *name;
        int level;
        int module;
        std::string expected;  // empty: nothing printed
    } cases[] = {
        {"error", 2, 0, "[OFFLINE_LIB][ERROR][f.c 12][fn]hello\n"},
        {"progress", 6, 0, "[OFFLINE_LIB][DEBUG][f.c 12][fn]hello\n"},
        {"level 7 is above the threshold", 7, 0, ""},
        {"level 9 prints as level 2", 9, 0, "[OFFLINE_LIB][ERROR][f.c 12][fn]hello\n"},
        {"level 0 never prints", 0, 0, ""},
        {"warning", 3, 0, "[OFFLINE_LIB][WARNING][f.c 12][fn]hello\n"},
        {"module OTHER threshold 2", 3, 1, ""},
        {"module OTHER", 1, 1, "[OTHER][ERROR][f.c 12][fn]hello\n"},
        {"unknown module has no flags", 2, 5, "[OTHER][ERROR]hello\n"},
    };
    // Module 0 lets level 6 through and stops 7, while module 1 already stops 3. Level 9 is turned
    // into 2 and so prints although 7 does not. Module 5 gets the OTHER tag but loses the file,
    // line and function part.
    for (const Case &c : cases) {
        std::string out = captureLog([&] { Offline_Log_Print(c.level, c.module, "f.c", 12, "fn", "%s\n", "hello"); });
        EXPECT_EQ(out, c.expected) << c.name;
    }
    // A null file name, function name or format suppresses the line altogether.
    std::string none = captureLog([] {
        Offline_Log_Print(2, 0, nullptr, 1, "fn", "x\n");
        Offline_Log_Print(2, 0, "f.c", 1, nullptr, "x\n");
        Offline_Log_Print(2, 0, "f.c", 1, "fn", nullptr);
    });
    EXPECT_EQ(none, "");
}

TEST(OfflineLog, LongLinesAreCutAndEndWithANewline)
{
    const std::string longText(400, 'x');
    std::string out = captureLog([&] { Offline_Log_Print(2, 0, "f.c", 1, "fn", "%s", longText.c_str()); });
    // The limit covers prefix and newline together: 31 prefix characters, 217 of the 400 x and the
    // newline make 249. The format has no newline, so the last one is added by the logger.
    ASSERT_EQ(out.size(), 249u);
    EXPECT_EQ(out[248], '\n');
    EXPECT_EQ(out.rfind("[OFFLINE_LIB][ERROR][f.c 1][fn]xxx", 0), 0u);
}

TEST(OfflineLog, ConversionsInsideArgumentsArePrintedAsText)
{
    // Arguments must be formatted once. Using the finished line as a format again would make %s
    // and %n look for arguments that do not exist.
    std::string out = captureLog([] { Offline_Log_Print(2, 0, "f.c", 1, "fn", "%s\n", "100%s %n %x"); });
    EXPECT_EQ(out, "[OFFLINE_LIB][ERROR][f.c 1][fn]100%s %n %x\n");
    int marker = 1;
    std::string shown = captureLog([&] { EXPECT_EQ(display(&marker, &marker), 0); });
    EXPECT_NE(shown.find("[DEBUG]"), std::string::npos);
    // Null pointers also return 0, so the error shows in the log alone.
    std::string missing = captureLog([] { EXPECT_EQ(display(nullptr, nullptr), 0); });
    EXPECT_NE(missing.find("Input parameters error.\n"), std::string::npos);
}

namespace {

struct SinkLine {
    int level;
    std::string text;
};
// The sink is a plain function pointer and cannot capture state, hence a global that the test
// clears first. Each text is copied, so later checks do not depend on the logger's buffer.
std::vector<SinkLine> g_sunk;
void keepLine(int level, const char *line) { g_sunk.push_back({level, line}); }

}  // namespace

TEST(OfflineLog, ASinkGetsEachLineWithItsLevelInsteadOfStandardOutput)
{
    g_sunk.clear();
    Offline_Log_Set_Sink(&keepLine);
    std::string out = captureLog([] {
        Offline_Log_Print(2, 0, "f.c", 1, "fn", "%s\n", "failed");
        Offline_Log_Print(3, 0, "f.c", 2, "fn", "%s\n", "odd");
        Offline_Log_Print(6, 0, "f.c", 3, "fn", "%s\n", "progress");
        Offline_Log_Print(7, 0, "f.c", 4, "fn", "%s\n", "above the threshold");
    });
    // Removed before the first ASSERT, because a failing one leaves the test at once and the sink
    // would go on swallowing the output of later tests.
    Offline_Log_Set_Sink(nullptr);
    EXPECT_EQ(out, "");
    // Four calls give three lines: level 7 is dropped before it reaches the sink.
    ASSERT_EQ(g_sunk.size(), 3u);
    EXPECT_EQ(g_sunk[0].level, 2);
    EXPECT_EQ(g_sunk[0].text, "[OFFLINE_LIB][ERROR][f.c 1][fn]failed\n");
    EXPECT_EQ(g_sunk[1].level, 3);
    EXPECT_EQ(g_sunk[2].level, 6);
    EXPECT_EQ(g_sunk[2].text, "[OFFLINE_LIB][DEBUG][f.c 3][fn]progress\n");

    // Without a sink the lines are printed again.
    EXPECT_EQ(captureLog([] { Offline_Log_Print(2, 0, "f.c", 1, "fn", "x\n"); }), "[OFFLINE_LIB][ERROR][f.c 1][fn]x\n");
    EXPECT_EQ(g_sunk.size(), 3u);
}
