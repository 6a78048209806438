#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "src/Calvia/FW/controlpanel/PanelFrame.h"

using namespace clientframework;

namespace {

// A manager with settable groups that records opened frames and observers.
class FakeManager final : public IControlPanelManager {
public:
    void openFrame(const QString& frameId, const QString& pluginId) override { opened << frameId + "|" + pluginId; }
    QString getOperationTitle() override { return QStringLiteral("Operation"); }
    bool getOperationItems(QVector<ControlPanelEntry>& items) override
    {
        items = groups[0];
        return true;
    }
    QString getMaintenanceTitle() override { return QStringLiteral("Maintenance"); }
    bool getMaintenanceItems(QVector<ControlPanelEntry>& items) override
    {
        items = groups[1];
        return true;
    }
    bool getGroupItems(int group, QVector<ControlPanelEntry>& items) override
    {
        if (group != 0 && group != 1)
            return false;
        items = groups[group];
        return true;
    }
    bool getComponentItems(QVector<ControlPanelEntry>& items) override { return getOperationItems(items); }
    bool registerObserver(IControlPanelManagerObserver* observer) override
    {
        if (observers.contains(observer))
            return false;
        observers << observer;
        return true;
    }
    bool unregisterObserver(IControlPanelManagerObserver* observer) override { return observers.removeOne(observer); }

    QVector<ControlPanelEntry> groups[2];
    QStringList opened;
    QList<IControlPanelManagerObserver*> observers;
};

ControlPanelEntry entry(const char* id, const char* name)
{
    return {QString::fromLatin1(id), QString(), QString::fromLatin1(name), QStringLiteral("about"), QPixmap()};
}

} // namespace

TEST(PanelFrame, ShowsOneTilePerEntryAndOpensItsModule)
{
    FakeManager manager;
    manager.groups[0] = {entry("MainView", "Live"), entry("Alarm", "Alarms"), entry("History", "History")};
    manager.groups[1] = {entry("MaintanceAndManagement", "Maintenance")};
    {
        CPanelFrame frame(nullptr);
        frame.setControlPanelManager(&manager);
        frame.setControlPanelManager(&manager);
        EXPECT_EQ(manager.observers.size(), 1);
        EXPECT_EQ(frame.operationTitle(), QStringLiteral("Operation"));
        EXPECT_EQ(frame.maintenanceTitle(), QStringLiteral("Maintenance"));
        ASSERT_EQ(frame.tiles(0).size(), 3);
        ASSERT_EQ(frame.tiles(1).size(), 1);
        EXPECT_EQ(frame.tiles(0).at(1)->text(), QStringLiteral("Alarms"));

        frame.tiles(0).at(2)->click();
        frame.tiles(1).at(0)->click();
        EXPECT_EQ(manager.opened, (QStringList{"History|", "MaintanceAndManagement|"}));

        // A change notice refills the groups.
        manager.groups[0].removeLast();
        manager.observers.first()->updateControlPanel({});
        EXPECT_EQ(frame.tiles(0).size(), 2);
    }
    EXPECT_TRUE(manager.observers.isEmpty()) << "the frame leaves the observers when it goes";
}
