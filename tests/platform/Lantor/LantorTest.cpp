/*
 * Checks that start and stop of the Lantor module are counted: the first manager stays in use
 * until each successful start is matched by a stop, and after that a new start may bring another
 * manager.
 */
#include <gtest/gtest.h>

#include "platform/Lantor/Lantor.h"
#include "platform/orvo7731/ILocalDataManager.h"

namespace {

class Manager final : public orvo7731::ILocalDataManager {
public:
    orvo7731::ILocalFile* getLocalFile() override { return nullptr; }
    orvo7731::ISystemConfig* getSystemConfig() override { return nullptr; }
};

} // namespace

TEST(Lantor, KeepsTheFirstManagerUntilTheLastStop)
{
    Manager first;
    Manager second;
    EXPECT_FALSE(Lantor::UninitLantor()); // not started
    EXPECT_FALSE(Lantor::InitLantor(nullptr));
    EXPECT_EQ(Lantor::GetLocalDataManager(), nullptr);

    ASSERT_TRUE(Lantor::InitLantor(&first));
    // This start succeeds and adds to the count, but its manager is ignored, so two stops are
    // needed below.
    ASSERT_TRUE(Lantor::InitLantor(&second));
    EXPECT_EQ(Lantor::GetLocalDataManager(), &first);
    EXPECT_TRUE(Lantor::UninitLantor());
    EXPECT_EQ(Lantor::GetLocalDataManager(), &first);
    EXPECT_TRUE(Lantor::UninitLantor());
    EXPECT_EQ(Lantor::GetLocalDataManager(), nullptr);
    EXPECT_FALSE(Lantor::UninitLantor());

    ASSERT_TRUE(Lantor::InitLantor(&second)); // a new start takes a new manager
    EXPECT_EQ(Lantor::GetLocalDataManager(), &second);
    EXPECT_TRUE(Lantor::UninitLantor());
}
