/*
 * Tests the translation lookup of the one shared CTSLoadManager against a fixture file and small
 * files written on the spot. A test has to call init before loading, since until then translate
 * hands back the source text it was given. The cases follow single entries, later files that
 * override earlier ones, loads that fail, and reloads while other threads look texts up.
 */
#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Common/CommonMethod/TSLoadManager.h"
#include "tests/Common/CommonMethod/LogCapture.h"

using comm_method::CTSLoadManager;

namespace {

const std::string kFixture = std::string(ATELON_TEST_DIR) + "/ComponentTranslate_fixture.ts";

class TSLoad : public ::testing::Test {
protected:
    // The manager is shared by the whole process, so it is emptied on both sides of a test;
    // otherwise entries loaded by one test would answer lookups in the next.
    void SetUp() override { CTSLoadManager::Instance().unInit(); }
    void TearDown() override { CTSLoadManager::Instance().unInit(); }
    std::string write(const char* name, const std::string& text)
    {
        const std::string path = m_dir.filePath(name).toStdString();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out for loading.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TSLoad, MessagesPairWithinThemselves)
{
    CTSLoadManager& ts = CTSLoadManager::Instance();
    ts.init();
    ts.loadTranslate(kFixture);
    const std::pair<const char*, const char*> cases[] = {
        {"LiveViewFailed", "Live-Ansicht fehlgeschlagen"},
        // A missing translation element shifts nothing.
        {"NoTranslationElement", "NoTranslationElement"},
        {"AddingDeviceFailed", "Ger\xC3\xA4t hinzuf\xC3\xBCgen fehlgeschlagen & abgebrochen"},
        // Unfinished and plural-only entries fall back to the source text.
        {"Unfinished", "Unfinished"},
        {"%n alarms", "%n alarms"},
        {"Shared", "first file"},
        {"NotInAnyFile", "NotInAnyFile"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ts.translate(c.first), c.second) << c.first;
    }
}

TEST_F(TSLoad, StateLaterFilesAndFailures)
{
    CTSLoadManager& ts = CTSLoadManager::Instance();
    ts.loadTranslate(kFixture);
    EXPECT_EQ(ts.translate("LiveViewFailed"), "LiveViewFailed"); // not initialised yet
    ts.init();
    ts.loadTranslate(kFixture);
    // This file holds only "Shared", so the two lookups below show that a later file replaces
    // equal sources and keeps the other entries.
    ts.loadTranslate(write("second.ts", "<TS><context><message><source>Shared</source>"
                                        "<translation>second file</translation></message></context></TS>\n\n"));
    EXPECT_EQ(ts.translate("Shared"), "second file");
    EXPECT_EQ(ts.translate("LiveViewFailed"), "Live-Ansicht fehlgeschlagen");

    testsupport::LogCapture log;
    const std::string missing = m_dir.filePath("missing.ts").toStdString();
    ts.loadTranslate(missing);
    EXPECT_TRUE(log.hasError("Faild to load translate file [" + missing + "]."));
    // Both elements are left open, so parsing fails; what was loaded before must survive that.
    ts.loadTranslate(write("broken.ts", "<TS><context>"));
    EXPECT_EQ(ts.translate("Shared"), "second file");

    ts.reloadTranslate(kFixture);
    EXPECT_EQ(ts.translate("Shared"), "first file");
    ts.unInit();
    EXPECT_EQ(ts.translate("Shared"), "Shared");
}

TEST_F(TSLoad, ReloadWhileOthersLookUp)
{
    CTSLoadManager& ts = CTSLoadManager::Instance();
    ts.init();
    ts.loadTranslate(kFixture);
    std::atomic<bool> stop{false};
    std::atomic<int> lookups{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const std::string t = ts.translate("LiveViewFailed");
                // Either the translation or, between unInit and load, the source.
                EXPECT_TRUE(t == "Live-Ansicht fehlgeschlagen" || t == "LiveViewFailed") << t;
                ++lookups;
            }
        });
    }
    for (int i = 0; i < 20; ++i) {
        ts.reloadTranslate(kFixture);
    }
    // The reloads can finish before a reader was ever scheduled, so the test waits until lookups
    // have really taken place.
    while (lookups.load() < 100) {
        std::this_thread::yield();
    }
    stop = true;
    for (auto& r : readers) {
        r.join();
    }
    EXPECT_EQ(ts.translate("LiveViewFailed"), "Live-Ansicht fehlgeschlagen");
}
