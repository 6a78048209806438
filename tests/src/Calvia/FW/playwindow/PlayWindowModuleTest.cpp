/*
 * Checks that initPlayWindowModule puts a data manager into the shared context and registers the
 * signal hub as observer of its options, and that uninitPlayWindowModule undoes both. The fake
 * options keep the observer in a public field, so the test reads the registration directly.
 * Context and hub are shared by the whole process, so the test expects them empty at the start and
 * leaves them empty.
 */
#include "src/Calvia/FW/playwindow/PlayWindowContext.h"
#include "src/Calvia/FW/playwindow/PublicSignalManager.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/orvo7731/ILocalDataManager.h"
#include "platform/orvo7731/ISystemConfig.h"

namespace {

// System options that keep their observer, as the real ones do.
class FakeSystemConfig final : public orvo7731::ISystemConfig {
public:
    int getLogRetentionTime() override { return 0; }
    int getTempDataSaveInterval() override { return 0; }
    int getApplicationMaximizationType() override { return 0; }
    int getNetworkPerformance() override { return 0; }
    bool isEnableAutoLogin() override { return false; }
    int getServiceTempUnit() override { return 0; }
    int getSnapshotPicType() override { return 0; }
    int getDisplayScale() override { return 0; }
    int getPlayPerformance() override { return 0; }
    bool isEnableHardDecode() override { return false; }
    std::string getVideoSavedPath() override { return {}; }
    std::string getPictureSavedPath() override { return {}; }
    bool isEnableAlarmPicSave() override { return false; }
    std::string getDiskName() override { return {}; }
    std::string getAlarmSoundSavedPath() override { return {}; }
    bool RegisterObserver(orvo7731::ISystemConfigObserver* o) override
    {
        observer = o;
        return true;
    }
    // Done at once as well, so the observer is gone on return whichever of the two calls the
    // module uses.
    bool AsyncUnregisterObserver(orvo7731::ISystemConfigObserver* o) override { return SyncUnregisterObserver(o); }
    bool SyncUnregisterObserver(orvo7731::ISystemConfigObserver* o) override
    {
        // Only the registered observer is removed; another pointer is accepted and changes
        // nothing.
        if (observer == o)
            observer = nullptr;
        return true;
    }
    orvo7731::ISystemConfigObserver* observer = nullptr;
};

class FakeLocalData final : public orvo7731::ILocalDataManager {
public:
    // The module has to start without an index.
    orvo7731::ILocalFile* getLocalFile() override { return nullptr; }
    orvo7731::ISystemConfig* getSystemConfig() override { return &config; }
    FakeSystemConfig config;
};

TEST(PlayWindowModule, InitFillsTheContextAndUninitEmptiesItTwiceSafely)
{
    CPlayWindowContext* context = CPlayWindowContext::Instance();
    EXPECT_EQ(CPlayWindowContext::Instance(), context);
    // Fails if an earlier test left its data manager in the context.
    EXPECT_EQ(context->GetSystemConfig(), nullptr);

    FakeLocalData data;
    OrvoPlayWindow::CPublicSignalManager* hub = initPlayWindowModule(nullptr, &data);
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(OrvoPlayWindow::CPublicSignalManager::Instance(), hub);
    EXPECT_EQ(context->GetLocalDataManager(), &data);
    EXPECT_EQ(context->GetSystemConfig(), &data.config);
    EXPECT_EQ(data.config.observer, hub);

    QSignalSpy spy(hub, &OrvoPlayWindow::CPublicSignalManager::SignalScaleTypeChanged);
    // A default Param is a scale change and gives the signal; kind 3 below is not, so two calls
    // count once.
    orvo7731::ISystemConfigObserver::Param scale;
    hub->onSystemConfigChanged(scale);
    orvo7731::ISystemConfigObserver::Param other;
    other.kind = static_cast<orvo7731::ISystemConfigObserver::ChangeKind>(3);
    hub->onSystemConfigChanged(other);
    EXPECT_EQ(spy.count(), 1);

    uninitPlayWindowModule();
    EXPECT_EQ(OrvoPlayWindow::CPublicSignalManager::Instance(), nullptr);
    EXPECT_EQ(data.config.observer, nullptr);
    EXPECT_EQ(context->GetLocalDataManager(), nullptr);
    EXPECT_EQ(context->GetHost(), nullptr);
    // The hub is already gone here, so the second call must find nothing to undo.
    uninitPlayWindowModule();
    EXPECT_EQ(context->GetLocalDataManager(), nullptr);
}

} // namespace
