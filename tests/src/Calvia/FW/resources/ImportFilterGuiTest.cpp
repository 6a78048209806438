// The import panel's device tree over scripted devices and groups whose
// ids nest: a channel is hidden only when a group element's resource id is
// that same text, never because its id is a part of one or because an id
// holds characters that a pattern would read otherwise.

#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dorvane/RemoteConfigController.h"
#include "platform/Glimmet/SortFilterModel.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/resources/GroupListModel.h"
#include "src/Calvia/FW/resources/GroupResModel.h"
#include "src/Calvia/FW/resources/GroupResourceMgr.h"
#include "src/Calvia/FW/resources/GroupResourceTreeView.h"
#include "src/Calvia/FW/resources/GroupTreeView.h"
#include "src/Calvia/FW/resources/ImportResource.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"
#include "tests/platform/Quarrin/ScriptedPushes.h"
#include "tests/platform/Vextor/ScriptedHttpClient.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

namespace {

namespace sg = scriptedgroups;

class Users final : public orvo7731::IUserConfig {
public:
    bool hasPermission(const std::string&) override { return true; }
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class ImportFilterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testpeer::startRuntime(); }
    static void TearDownTestSuite() { testpeer::stopRuntime(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_session.started);
        m_permissions = Dorvane::CPermissionManager::CreateInstance();
        m_permissions->init(&m_users);
        m_remote = Dorvane::CRemoteConfigController::CreateInstance();
        scripted::install();
        // Channels "{D1}-ch1" to "{D1}-ch12".
        scripted::devices() = { scripted::device("{D1}", "Gate", orvo7731::IAbstractDevice::DEVICE_KIND_NETWORK,
            true, 12) };
        sg::install();
    }
    void TearDown() override
    {
        m_page.reset();
        settle();
        sg::uninstall();
        scripted::uninstall();
        Dorvane::CRemoteConfigController::DeleteInstance();
        delete m_permissions;
    }

    // The panel opened for the one group, whose elements have these
    // resource ids; the channel ids the device tree then lists.
    QStringList shownWith(const std::vector<std::string>& resources)
    {
        m_page.reset();
        quarrin::GroupRecord yard = sg::group("{G1}", "Yard", 0);
        int sequence = 0;
        for (const std::string& resource : resources) {
            quarrin::GroupElementRecord e = sg::camera("{e" + std::to_string(sequence) + "}", resource, sequence);
            e.resourceGuid = resource;
            e.deviceGuid = "{D1}";
            e.groupGuid = "{G1}";
            yard.elements.push_back(e);
            ++sequence;
        }
        sg::setGroups({ yard });
        m_page = std::make_unique<clientframework::CGroupResourceMgr>();
        m_page->initLogicModel();
        m_page->attachGroupTreeModel();
        m_page->onUpdateFramePermession();
        m_page->show();
        settle();
        const QAbstractItemModel* tree = m_page->groupTree()->groupModel();
        EXPECT_EQ(tree->rowCount(), 1);
        m_page->groupTree()->treeView()->setCurrentIndex(tree->index(0, 0, tree->index(0, 0)));
        settle();
        m_page->onImportBtnClicked();
        settle();
        clientframework::CImportResource* panel = m_page->importPage();
        EXPECT_NE(panel, nullptr);
        QStringList ids;
        if (!panel)
            return ids;
        EXPECT_EQ(panel->elementModel()->rowCount(), static_cast<int>(resources.size()));
        const QAbstractItemModel* shown = panel->deviceFilterModel();
        EXPECT_EQ(shown->rowCount(), 1);
        const QModelIndex device = shown->index(0, 0);
        for (int row = 0; row < shown->rowCount(device); ++row)
            ids << shown->index(row, 0, device).data(735).toString().remove(QStringLiteral("{D1}-"));
        return ids;
    }

    vextortest::ScriptedHttpClient m_http;
    vextortest::VextorSession m_session { &m_http };
    Users m_users;
    Dorvane::CPermissionManager* m_permissions = nullptr;
    Dorvane::CRemoteConfigController* m_remote = nullptr;
    std::unique_ptr<clientframework::CGroupResourceMgr> m_page;
};

TEST_F(ImportFilterTest, OnlyAnEqualResourceIdHidesAChannel)
{
    const QStringList all { "ch1", "ch2", "ch3", "ch4", "ch5", "ch6", "ch7", "ch8", "ch9", "ch10", "ch11", "ch12" };
    struct Case {
        const char* name;
        std::vector<std::string> resources;
        QStringList hidden;
    };
    const Case cases[] = {
        { "no element", {}, {} },
        // "{D1}-ch1" is the start of "{D1}-ch12": only ch12 goes.
        { "a prefix", { "{D1}-ch12" }, { "ch12" } },
        { "inside another id", { "x{D1}-ch2y", "{D1}-ch3" }, { "ch3" } },
        // Read as a pattern, the dot would take ch10 to ch12 and the
        // bracketed group ch2.
        { "pattern characters", { "{D1}-ch1.", "{D1}-ch(2)", "{D1}-ch5" }, { "ch5" } },
        { "every channel", { "{D1}-ch1", "{D1}-ch2", "{D1}-ch3", "{D1}-ch4", "{D1}-ch5", "{D1}-ch6", "{D1}-ch7",
              "{D1}-ch8", "{D1}-ch9", "{D1}-ch10", "{D1}-ch11", "{D1}-ch12" }, all },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected = all;
        for (const QString& h : c.hidden)
            expected.removeAll(h);
        EXPECT_EQ(shownWith(c.resources), expected);
    }
}

} // namespace
