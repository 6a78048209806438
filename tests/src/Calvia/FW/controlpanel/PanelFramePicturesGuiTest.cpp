// A picture of the control-panel frame with the staged skin and the English
// texts: seven operation tiles (page 0 of two) and three management tiles,
// the second operation tile pressed. Saved to ATELON_SCREENSHOT_DIR when set,
// else to the test's temporary folder.

#include <QtCore/QDir>
#include <QtCore/QResource>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStackedWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "platform/Dorvane/Translations.h"
#include "platform/Glimmet/File.h"
#include "src/Calvia/FW/controlpanel/PanelFrame.h"
#include "src/Calvia/FW/controlpanel/PanelFrameLayout.h"
#include "src/Calvia/FW/controlpanel/PanelItemLabel.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/ControlPanelManager.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/SkinLoader.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"

using namespace clientframework;

namespace {

// The shell's entries, made up to seven operation and three management ones.
class MoreEntries final : public IControlPanelManager {
public:
    // The shell's lists are copied once, here, so later changes in the shell do not show. The
    // operation list must hold at least two entries: the loop divides by its size, and the added
    // management entries borrow the pictures of the first two.
    explicit MoreEntries(IControlPanelManager& shell) : m_shell(shell)
    {
        m_shell.getOperationEntries(m_operation);
        const int landed = m_operation.size();
        // The original size is kept aside because the list grows in the loop. With three entries,
        // index 3 copies entry 0, appends "3" to its id so that ids stay distinct, and " 4" to its
        // name.
        for (int i = landed; i < 7; ++i) {
            ControlPanelEntry more = m_operation.at(i % landed);
            more.frameId += QString::number(i);
            more.name += QStringLiteral(" %1").arg(i + 1);
            m_operation.append(more);
        }
        m_shell.getManagementEntries(m_management);
        m_management.append({QStringLiteral("Devices"), QString(), QStringLiteral("Device management"),
                             QStringLiteral("Devices"), m_operation.at(0).picture});
        m_management.append({QStringLiteral("Accounts"), QString(), QStringLiteral("Account management"),
                             QStringLiteral("Accounts"), m_operation.at(1).picture});
    }
    // Does nothing, so the click in the test changes only the look of the tile.
    void openFrame(const QString&, const QString&) override {}
    QString getOperationTitle() override { return m_shell.getOperationTitle(); }
    bool getOperationItems(QVector<ControlPanelEntry>& items) override
    {
        items = m_operation;
        return true;
    }
    QString getMaintenanceTitle() override { return m_shell.getManagementTitle(); }
    bool getMaintenanceItems(QVector<ControlPanelEntry>& items) override
    {
        items = m_management;
        return true;
    }
    bool getGroupItems(int group, QVector<ControlPanelEntry>& items) override
    {
        if (group != 0 && group != 1)
            return false;
        return group == 0 ? getOperationItems(items) : getMaintenanceItems(items);
    }
    bool getComponentItems(QVector<ControlPanelEntry>& items) override { return getOperationItems(items); }
    // Accepts the observer without keeping it: the entries are fixed, so there is never a notice
    // to send.
    bool registerObserver(IControlPanelManagerObserver*) override { return true; }
    bool unregisterObserver(IControlPanelManagerObserver*) override { return true; }

private:
    // A reference, so the shell's manager has to outlive this object.
    IControlPanelManager& m_shell;
    QVector<ControlPanelEntry> m_operation;
    QVector<ControlPanelEntry> m_management;
};

TEST(PanelFramePictures, Grab)
{
    // The closing slash matters, as the file names are appended directly.
    const QString skin = QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc/BlackRedSkin/"));
    for (const char* file : {"Glimmet.rcc", "ClientCommon.rcc", "ClientFramework.rcc"})
        ASSERT_TRUE(QResource::registerResource(skin + QLatin1String(file))) << file;
    qApp->setStyleSheet(BuildStyleSheet());
    // Loaded before the shell's manager is built, so that the texts copied by MoreEntries are
    // already English; the title check further down relies on it.
    const QVector<QTranslator*> english =
        Dorvane::loadTranslations(0, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
    initShellResources();
    CComponentManager::Instance()->init();
    CViewStoregeManager::Instance()->init();
    {
        CControlPanelManager shell(nullptr);
        MoreEntries manager(shell);
        // Hosted as the client hosts its pages: a page of a stacked widget
        // under the main window's style sheet.
        QStackedWidget host;
        host.setStyleSheet(Glimmet::CFile::ReadAll(
            QStringList{QStringLiteral("ClientFramework.qss"), QStringLiteral("ControlPanel.qss")},
            QStringLiteral(":/ClientFramework/Qss/Qss/ClientFramework/")));
        // addWidget() makes the host its parent, so the host deletes it. The managers are declared
        // before the host and therefore outlive the frame, which still refers to one of them.
        auto* frame = new CPanelFrame(nullptr);
        host.addWidget(frame);
        frame->setControlPanelManager(&manager);
        host.resize(1200, 720);
        host.show();
        // Lets the show and layout events run, so that the tile has its final place when it is
        // clicked.
        QApplication::processEvents();
        QTest::mouseClick(frame->tiles(0).at(1), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(frame->operationTitle(), QStringLiteral("Operation and control"));

        QString folder = qEnvironmentVariable("ATELON_SCREENSHOT_DIR");
        // The screenshot folder comes first, then the test's own temporary folder, then the
        // system's.
        if (folder.isEmpty())
            folder = qEnvironmentVariable("ATELON_TEST_TMP", QDir::tempPath());
        // QPixmap::save() does not create folders; it would only return false.
        QDir().mkpath(folder);
        EXPECT_TRUE(host.grab().save(folder + QStringLiteral("/control-panel-frame.png")));
    }
    CViewStoregeManager::Instance()->unInit();
    Dorvane::unloadTranslations(english);
    // The style sheet belongs to the whole application, so it is cleared for tests that run later
    // in this process.
    qApp->setStyleSheet(QString());
}

} // namespace
