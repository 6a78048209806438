/*
 * Builds a gtest fixture in a fixed order: process-wide sources first, then the devices and the
 * layout file, then the container, and last a wait until two cameras have reached the group model.
 * TearDown goes the other way, so the container is gone before the group source it was built over
 * is uninstalled. Tests find a camera by site device id and channel, start it in a tile by window
 * index, and read back which tiles work.
 */
#pragma once

// The live-view page as the shell gets it: the main-view container made
// with its group model, page and 64 tiles over the service of the test
// process on a copy of the demo site, the page shown at 1600 x 900 with its
// tiles. D1, D2 and D3 are added with a group of their own each. Modal runs
// of the page are recorded instead of run.

#include <string>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QResource>

#include "platform/Base/CodePage.h"
#include "platform/Dorvane/GroupSource.h"
#include "platform/Dorvane/SystemStatusMonitor.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Lantor/PreviewICamera.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/mainview/MVResourceModel.h"
#include "src/Calvia/FW/mainview/MWController.h"
#include "src/Calvia/FW/mainview/MainViewContainer.h"
#include "src/Calvia/FW/mainview/MainViewController.h"
#include "src/Calvia/FW/mainview/MainViewGroupModel.h"
#include "src/Calvia/FW/mainview/MainViewMulit.h"
#include "src/Calvia/FW/playwindow/LiveViewController.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

namespace mvpage {

using clientframework::CMainViewContainer;
using clientframework::CMainViewMulit;
using clientframework::CameraPair;

class PageTest : public devframe::DeviceFrameTest {
protected:
    static void SetUpTestSuite()
    {
        DeviceFrameTest::SetUpTestSuite();
        QResource::registerResource(QString::fromUtf8(ATELON_TREE_PICTURES));
    }

    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        Dorvane::InstallGroupSource();
        // Both singletons are created only when absent, and TearDown here leaves them alone, so a
        // later test in the same process can meet an existing instance.
        if (!clientframework::CTempDataManager::Instance())
            clientframework::CTempDataManager::CreateInstance(nullptr);
        if (!Dorvane::CSystemStatusMonitor::Instance())
            Dorvane::CSystemStatusMonitor::CreateInstance();
        for (const char* id : m_sites)
            addSite(id, true);
        const QString folder
            = QString::fromStdString(Base::LocalToUTF8(harrowin::CUserDataPath::Instance().componentPath()));
        QDir().mkpath(folder);
        // QFile::copy never overwrites and returns false when the target exists, so a layout left
        // by an earlier test has to go first. Removing a file that isn't there does no harm.
        QFile::remove(folder + "/WidgetLayout.xml");
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(ATELON_WIDGET_LAYOUT), folder + "/WidgetLayout.xml"));

        m_modelOwner = std::make_unique<QObject>();
        m_container = CMainViewContainer::CreateInstance(nullptr);
        m_container->InitUi(new quarrin::CGroupManagerDeletage(), m_modelOwner.get());
        // A failed assertion leaves SetUp at once and gtest skips the test body but still runs
        // TearDown, which is why TearDown checks m_container for null.
        ASSERT_TRUE(m_container->IsInitialised());
        m_page = qobject_cast<CMainViewMulit*>(m_container->GetMainView());
        ASSERT_NE(m_page, nullptr);
        m_page->setClearTempTableDelayForTesting(20);
        // Set m_dialogAnswer before the action that opens a dialog, since it is read when the
        // runner is called. The recorded pointers own nothing and are good only while their
        // dialogs live.
        m_page->setDialogRunnerForTesting([this](QDialog* dialog) {
            m_ran.push_back(dialog);
            return m_dialogAnswer;
        });
        m_page->resize(1600, 900);
        m_page->show();
        settle();
        // Only D1 channel 1 and D2 channel 2 are awaited; a test that uses another camera, such as
        // one of D3, should call waitForCamera itself.
        ASSERT_TRUE(waitForCamera("D1", 1));
        ASSERT_TRUE(waitForCamera("D2", 2));
    }
    void TearDown() override
    {
        if (m_container) {
            m_container->UnInit();
            CMainViewContainer::DeleteInstance();
            m_container = nullptr;
        }
        // The owner object was handed to InitUi, so it is kept until the container has been
        // deleted.
        m_modelOwner.reset();
        settle();
        Dorvane::UninstallGroupSource();
        DeviceFrameTest::TearDown();
    }

    CMainViewMulit& page() { return *m_page; }
    clientframework::CMWController& layout() { return *m_page->GetLayoutController(); }
    clientframework::CMainViewController& controller() { return *m_page->GetMainViewController(); }
    CMainViewGroupModel* model() const { return m_container->GetGroupModel(); }
    CStreamPlayWindow* tile(int windowIndex) { return layout().GetPlayWindowByIndex(windowIndex); }

    // Turns the site id into the device's guid, then walks the elements of the areas for the first
    // camera with that guid and channel. Returns null for an unknown device and also while the
    // model doesn't hold the camera yet, which waitForCamera relies on to poll.
    orvo7731::ICamera* camera(const char* deviceId, int channelNo) const
    {
        const simsite::Site::DeviceRef site = simsite::Site::instance().deviceById(deviceId);
        if (!site)
            return nullptr;
        for (const Dorvane::LogicAreaModel& area : model()->GetAllAreaModels())
            for (orvo7731::IElement* element : model()->GetAllElementsByAreaID(area.strAreaID)) {
                auto* cam = dynamic_cast<orvo7731::ICamera*>(element);
                if (cam && cam->GetDeviceID() == site->guid && cam->GetChannelNo() == channelNo)
                    return cam;
            }
        return nullptr;
    }
    bool waitForCamera(const char* deviceId, int channelNo)
    {
        return waitUntil([&] { return camera(deviceId, channelNo) != nullptr; });
    }
    // The tree row of a camera or group in the page's resource view.
    QModelIndex viewIndexOf(const QModelIndex& groupModelIndex) const
    {
        QModelIndex mapped;
        m_page->GetResourceModel()->MapFromGroupModel(mapped, groupModelIndex);
        return mapped;
    }
    QModelIndex rowOf(orvo7731::ICamera* cam) const
    {
        // Goes from element id to group model index to view index; cam must not be null.
        return viewIndexOf(model()->GetElementIndexByElementID(cam->GetID()));
    }
    // Starts the camera in the tile of that window index and waits until
    // it works.
    void show(orvo7731::ICamera* cam, int windowIndex)
    {
        ASSERT_NE(cam, nullptr);
        // A false return is accepted if the tile is already working.
        ASSERT_TRUE(controller().StartCameraLiveView(cam, tile(windowIndex), false) || tile(windowIndex)->IsWorking())
            << cam->GetName();
        // A failed assertion returns from show() only, so the calling test runs on unless it
        // checks HasFatalFailure().
        ASSERT_TRUE(waitUntil([&] { return tile(windowIndex)->IsWorking(); })) << cam->GetName();
    }
    std::vector<int> workingTiles()
    {
        // Indexes come out in ascending order: with tiles 5 and 0 working the result is {0, 5}.
        std::vector<int> working;
        for (int i = 0; i < CMainViewContainer::kPlayWindowCount; ++i)
            if (tile(i) && tile(i)->IsWorking())
                working.push_back(i);
        return working;
    }

    // The site devices added with a group each before the page is made.
    std::vector<const char*> m_sites { "D1", "D2", "D3" };
    std::unique_ptr<QObject> m_modelOwner;
    CMainViewContainer* m_container = nullptr;
    CMainViewMulit* m_page = nullptr;
    std::vector<QDialog*> m_ran;
    // Rejected by default, so a recorded dialog counts as cancelled unless the test sets another
    // answer.
    int m_dialogAnswer = QDialog::Rejected;
};

} // namespace mvpage
