/*
 * Checks the texts looked up for pairs of module and code, the bounded queue of device log entries
 * and the signal behind on-screen notices. A pair gets the text of its exact entry, else its
 * module's text with the pair appended, else the unknown-error text, also with the pair. The tests
 * compare these texts with the keys from keyForTesting. The log and notice objects are shared by
 * the whole process, so their tests clear or disconnect what they use.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Lantor/BasePreview.h"
#include "platform/Tambrel/Errors.h"
#include "platform/Tavo/Tavo.h"

using Dorvane::CErrorInfoMgr;

namespace {

using Pair = std::pair<int, int>;

// Every pair the service sends, and every pair the client sets itself, has
// its own text: a notice never shows the unknown-error text for them.
TEST(ErrorInfoMgrTest, EveryKnownPairHasAText)
{
    // A module-wide entry is enough to pass here: {50, 7} and {64, 111} are in the client list
    // although their texts carry the pair.
    const std::vector<Pair> service{{0, 0}, {1, 12}, {1, 13}, {1, 500}, {1, 400}, {1, 401}, {1, 403}, {1, 404},
        {1, 450}, {1, 452}, {1, 454}, {1, 453}, {1, 455}, {1, 456}, {1, 457}, {1, 458}, {15, 2900}, {15, 2904},
        {15, 2908}, {17, 4500}, {17, 4501}, {17, 4502}, {17, 4503}, {17, 4505}, {17, 4510}, {17, 4514},
        {18, 4600}, {18, 4601}, {19, 4700}, {19, 4701}, {20, 4800}};
    const std::vector<Pair> client{{1, 3}, {2, 1}, {2, 3}, {2, 450}, {2, 453}, {2, 801}, {2, 802}, {2, 803},
        {2, 804}, {2, 805}, {2, 806}, {17, 1}, {17, 2}, {17, 3}, {17, 4}, {17, 6}, {17, 7}, {17, 8}, {4, 2},
        {16, 1}, {50, 7}, {54, 3}, {55, 13}, {61, 2}, {64, 7}, {64, 111}, {64, 500}};
    for (const auto* list : {&service, &client}) {
        for (const Pair& p : *list) {
            SCOPED_TRACE(std::to_string(p.first) + "-" + std::to_string(p.second));
            ASSERT_NE(CErrorInfoMgr::keyForTesting(p.first, p.second), nullptr);
            const QString text = CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(p.first, p.second);
            EXPECT_FALSE(text.isEmpty());
            EXPECT_FALSE(text.startsWith("UnknownError"));
        }
    }
}

TEST(ErrorInfoMgrTest, TextsOfPairsAndModules)
{
    struct Row {
        Pair pair;
        const char* text;
    };
    // {17, 4504} lies between known codes and still gets the unknown-error text, so module 17 has
    // no module-wide entry to fall back on. In module 64, code 7 has its own entry and 111 falls
    // back to the module's.
    const std::vector<Row> rows{
        {{17, 4502}, "DeviceUserNameOrPasswordError"},
        {{18, 4601}, "ResourceAlreadyInGroup"},
        // A module-wide text names the code it stands for.
        {{50, 7}, "DeviceSDKError [50-7]"},
        {{64, 111}, "NetworkError [64-111]"},
        // The exact entry wins over the module's.
        {{64, 7}, "PushChannelNotConnected"},
        {{9, 9}, "UnknownError [9-9]"},
        {{17, 4504}, "UnknownError [17-4504]"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(row.pair.first, row.pair.second),
            QString(row.text));
        // The overload taking an ErrorCode must give the same text as the two plain numbers.
        EXPECT_EQ(CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(
                      Base::Error::ErrorCode(row.pair.first, row.pair.second)),
            QString(row.text));
    }
}

// Every code the device layers set when a device cannot serve a request
// (offline, no recording, no video, no room for a file...) says so in
// words of its own; the module's text with a bare pair is left for codes
// no layer names.
TEST(ErrorInfoMgrTest, DeviceLayerCodesSayWhatWentWrong)
{
    const Pair pairs[] = { { Lantor::kErrorModule, Lantor::kErrorDeviceOffline },
        { Lantor::kErrorModule, Lantor::kErrorStreamLost }, { Lantor::kErrorModule, Lantor::kErrorParameter },
        { Lantor::kErrorModule, Lantor::kErrorNotSupported }, { Lantor::kErrorModule, Lantor::kErrorFileCreate },
        { Lantor::kErrorModule, Lantor::kErrorNoSpace }, { Lantor::kErrorModule, Lantor::kErrorNoPicture },
        { Tambrel::kErrorModule, Tambrel::kErrorDeviceOffline }, { Tambrel::kErrorModule, Tambrel::kErrorOrder },
        { Tambrel::kErrorModule, Tambrel::kErrorParameter }, { Tambrel::kErrorModule, Tambrel::kErrorNoFile },
        { Tambrel::kErrorModule, Tambrel::kErrorFileCreate }, { Tambrel::kErrorModule, Tambrel::kErrorNoPicture },
        { Tambrel::kErrorFrameModule, Tambrel::kErrorFrameBusy } };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(std::to_string(p.first) + "-" + std::to_string(p.second));
        const char* key = CErrorInfoMgr::keyForTesting(p.first, p.second);
        ASSERT_NE(key, nullptr);
        // 99999 serves as a code without an entry of its own, so its lookup yields whatever the
        // module falls back on. The contents are compared, not the pointers.
        EXPECT_STRNE(key, CErrorInfoMgr::keyForTesting(p.first, 99999)) << "not the module's text";
        EXPECT_EQ(CErrorInfoMgr::Instance().GetErrorInfoByCode(p.first, p.second), QString(key)) << "words, no pair";
    }
    // Written out as literals, so that the wording itself is checked and not just that text and
    // key agree.
    EXPECT_EQ(CErrorInfoMgr::Instance().GetErrorInfoByCode(50, 19), "NoRecordingInTheTimeAsked");
    EXPECT_EQ(CErrorInfoMgr::Instance().GetErrorInfoByCode(50, 23), "DeviceCannotServeThis");
}

// Every code the discovery library reports, and the two voice-broadcast
// codes, has a text of its own rather than the module's.
TEST(ErrorInfoMgrTest, DiscoveryAndBroadcastCodesHaveTheirOwnTexts)
{
    const int discovery[] = {TAVO_PARAMETER_ERROR, TAVO_NOT_STARTED, TAVO_DEVICE_NOT_FOUND, TAVO_ALREADY_ACTIVATED,
        TAVO_WEAK_PASSWORD, TAVO_NOT_ACTIVATED, TAVO_STATE_WRITE_FAILED, TAVO_THREAD_FAILED, TAVO_DEVICE_LOCKED,
        TAVO_WRONG_PASSWORD};
    // Code 1 of module 61 stands in for the fallback: a discovery code that had lost its own entry
    // would return this same key.
    const char* const moduleWide = CErrorInfoMgr::keyForTesting(61, 1);
    std::vector<std::string> keys;
    for (int code : discovery) {
        const char* key = CErrorInfoMgr::keyForTesting(61, code);
        ASSERT_NE(key, nullptr) << code;
        EXPECT_STRNE(key, moduleWide) << code;
        keys.emplace_back(key);
        EXPECT_EQ(CErrorInfoMgr::Instance().GetErrorInfoByCode(61, code), QString(key))
            << "an own text carries no pair";
    }
    // adjacent_find sees only equal neighbours, so the keys are sorted first to bring any
    // duplicates together. They were copied into std::string so that both steps compare contents.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "one text per code";
    // In module 4, codes 5 and 4524 have entries of their own, while 2 falls back to the module's
    // text and so shows its pair.
    EXPECT_EQ(CErrorInfoMgr::Instance().GetErrorInfoByCode(4, 5), "AudioEncodingNotSupported");
    EXPECT_EQ(CErrorInfoMgr::Instance().GetErrorInfoByCode(4, 4524), "DeviceOfflineOrNotLoggedIn");
    EXPECT_EQ(CErrorInfoMgr::Instance().GetErrorInfoByCode(4, 2), "VoiceBroadcastFailed [4-2]");
    EXPECT_EQ(CErrorInfoMgr::Instance().GetErrorInfoByCode(61, 1999), "DeviceDiscoveryFailed [61-1999]");
}

TEST(LocalLogManagerTest, EntriesWaitInOrderAndTheOldestGoBeyondTheBound)
{
    auto& logs = Dorvane::CLocalLogManager::Instance();
    // Discards entries that earlier tests may have left in the shared manager; otherwise the count
    // of two below would not hold.
    logs.takeDeviceManageLogs();
    logs.writeDeviceManageLog(0, QString::fromUtf8("Kiln ä"), 1);
    logs.writeDeviceManageLog(2, "Gate", 4);
    auto taken = logs.takeDeviceManageLogs();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].logType, 0);
    EXPECT_EQ(taken[0].deviceName, QString::fromUtf8("Kiln ä"));
    EXPECT_EQ(taken[0].deviceCategory, 1);
    // The caller passes no time, so the manager stamps the entry itself.
    EXPECT_GT(taken[0].time, 0);
    EXPECT_EQ(taken[1].logType, 2);
    // Taking the entries also empties the queue.
    EXPECT_TRUE(logs.takeDeviceManageLogs().empty());

    // The counter runs on for the life of the process, so only its growth is compared.
    const std::size_t droppedBefore = logs.droppedDeviceManageLogs();
    // Three more than fit: entries 0, 1 and 2 are pushed out, so the front is "3" and kMaxPending
    // entries remain.
    for (std::size_t i = 0; i < Dorvane::CLocalLogManager::kMaxPending + 3; ++i) {
        logs.writeDeviceManageLog(0, QString::number(i), 0);
    }
    taken = logs.takeDeviceManageLogs();
    ASSERT_EQ(taken.size(), Dorvane::CLocalLogManager::kMaxPending);
    EXPECT_EQ(taken.front().deviceName, "3");
    EXPECT_EQ(logs.droppedDeviceManageLogs() - droppedBefore, 3u);
}

TEST(InformationMgrTest, ShowEmitsTheNoticeWithItsValues)
{
    auto* mgr = Dorvane::CInformationMgr::Instance();
    std::vector<QString> seen;
    // Starts as true, so it ends up false only if the slot ran and found a null parent and four
    // false flags.
    bool anyFlag = true;
    const auto c = QObject::connect(mgr, &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom,
        [&](const QString& text, QWidget* parent, bool a, bool b, bool d, bool e) {
            seen.push_back(text);
            anyFlag = parent != nullptr || a || b || d || e;
        });
    mgr->ShowInformationAtScreenRightBottom("AddingDeviceFailed");
    // The manager outlives this test, and the slot refers to local variables, so the connection
    // must end before they do.
    QObject::disconnect(c);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "AddingDeviceFailed");
    EXPECT_FALSE(anyFlag);
}

} // namespace
