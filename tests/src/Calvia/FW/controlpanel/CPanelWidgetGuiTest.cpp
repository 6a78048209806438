#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <memory>

#include <gtest/gtest.h>

#include "platform/Glimmet/BaseCentralWidget.h"
#include "src/Calvia/FW/controlpanel/CPanelWidget.h"
#include "src/Calvia/FW/resources/maintainAndManagement.h"
#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/CustomEvent.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"

using namespace clientframework;

namespace {

// Stands in for the main window's drag frame: records the frames it is
// asked to open.
class RecordingFrame final : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (auto* custom = dynamic_cast<CCustomEvent*>(e)) {
            opened << custom->GetPairData(CCustomEvent::kKeyName).toString() + QLatin1Char('|') +
                          custom->GetPairData(CCustomEvent::kKeyParameter).toString();
            return true;
        }
        return QObject::event(e);
    }
    QStringList opened;
};

class CPanelWidgetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        initShellResources();
        CComponentManager::Instance()->init();
        CViewStoregeManager::Instance()->init();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_registry = std::make_unique<CClientRestoreManager>(m_dir.filePath(QStringLiteral("ClientRestore.xml")));
        m_registry->registerFrame(&m_frame, &m_window, 0);
        m_manager = std::make_unique<CMainWindowManager>(m_registry.get());
        m_panel = std::make_unique<CPanelWidget>();
        m_panel->setWindowManagerForTesting(m_manager.get());
        m_maintain = dynamic_cast<CmaintainAndManagement*>(
            CViewStoregeManager::Instance()->getAppWidget(QLatin1String(CmaintainAndManagement::kName), false));
        ASSERT_NE(m_maintain, nullptr);
    }
    void TearDown() override { m_registry->unregisterFrame(&m_frame); }

    QWidget* maintainPage() const { return m_maintain->sideMenu()->currentWidget(); }
    QWidget* pageOf(int page)
    {
        m_maintain->jumpToPage(page, std::string());
        QWidget* shown = maintainPage();
        m_maintain->jumpToPage(page == 0 ? 1 : 0, std::string());
        return shown;
    }

    QTemporaryDir m_dir;
    QWidget m_window;
    RecordingFrame m_frame;
    std::unique_ptr<CClientRestoreManager> m_registry;
    std::unique_ptr<CMainWindowManager> m_manager;
    std::unique_ptr<CPanelWidget> m_panel;
    CmaintainAndManagement* m_maintain = nullptr;
};

TEST_F(CPanelWidgetTest, ModuleTilesOpenTheirModule)
{
    std::vector<AppItem> items;
    CComponentManager::Instance()->getAppItems(items);
    const QList<QToolButton*> tiles = m_panel->moduleTilesForTesting();
    ASSERT_EQ(tiles.size(), static_cast<int>(items.size()));
    ASSERT_FALSE(tiles.isEmpty());
    QStringList expected;
    for (int i = 0; i < tiles.size(); ++i) {
        tiles.at(i)->click();
        expected << QString::fromStdString(items.at(static_cast<std::size_t>(i)).key) + QLatin1Char('|');
    }
    EXPECT_EQ(m_frame.opened, expected);
    EXPECT_TRUE(m_panel->getFrameIds().empty());
}

TEST_F(CPanelWidgetTest, TheModuleTilesStandUnderTheirGroupsTitle)
{
    m_panel->resize(1032, 700);
    m_panel->show();
    QLabel* title = m_panel->moduleGroupTitleForTesting();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->text(), QStringLiteral("SoftwareApplication"));
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->width(), 400);
    const QList<QToolButton*> tiles = m_panel->moduleTilesForTesting();
    ASSERT_FALSE(tiles.isEmpty());
    for (QToolButton* tile : tiles) {
        SCOPED_TRACE(tile->objectName().toStdString());
        EXPECT_GE(tile->geometry().top(), title->geometry().bottom());
    }
}

TEST_F(CPanelWidgetTest, MaintenanceTilesOpenTheMaintenancePageAtTheirPage)
{
    const QList<QToolButton*> tiles = m_panel->maintainTilesForTesting();
    ASSERT_EQ(tiles.size(), 4);
    ASSERT_NE(pageOf(1), pageOf(2));
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        QWidget* wanted = pageOf(page);
        m_frame.opened.clear();
        tiles.at(page)->click();
        EXPECT_EQ(m_frame.opened, QStringList{"MaintanceAndManagement|"});
        EXPECT_EQ(maintainPage(), wanted);
    }
}

TEST_F(CPanelWidgetTest, JumpsByKeyAreExact)
{
    QWidget* system = pageOf(2);
    m_panel->onJumpUiTo("systemSetup", "picStore");
    EXPECT_EQ(m_frame.opened, QStringList{"MaintanceAndManagement|"});
    EXPECT_EQ(maintainPage(), system);

    m_frame.opened.clear();
    for (const char* key : {"SystemSetup", "", "logmgr"})
        m_panel->onJumpUiTo(key, "");
    EXPECT_TRUE(m_frame.opened.isEmpty());
}

} // namespace
