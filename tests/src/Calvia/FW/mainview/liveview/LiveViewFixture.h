#pragma once

// The live-view page's parts over the service of the test process on a copy
// of the demo site: the main-view container's group model, host plug-in and
// 64 tiles, a play area arranged by the layout manager with the page's
// layout controller, and the live-view facade over both, beside a tree of
// the group model. D1, D2 and D3 are added with a group of their own each.
// The site clock stands still (the service's test clock) at a whole second,
// so every frame of a tile is the renderer's picture of that second.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QResource>
#include <QtGui/QImage>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QWidget>

#include "platform/Base/CodePage.h"
#include "platform/Caddon/Control.h"
#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Dorvane/GroupSource.h"
#include "platform/Glimmet/SplitType.h"
#include "platform/Glimmet/WidgetLayoutMgr.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Lantor/BasePreview.h"
#include "platform/Lantor/PreviewICamera.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Render.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/IGroup.h"
#include "src/Calvia/FW/mainview/MWController.h"
#include "src/Calvia/FW/mainview/MWLiveViewController.h"
#include "src/Calvia/FW/mainview/MainViewContainer.h"
#include "src/Calvia/FW/mainview/MainViewController.h"
#include "src/Calvia/FW/mainview/MainViewGroupModel.h"
#include "src/Calvia/FW/playwindow/LiveViewController.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

namespace liveview {

using clientframework::CMainViewContainer;
using clientframework::CMainViewController;
using clientframework::CMWController;

class LiveViewTest : public devframe::DeviceFrameTest {
protected:
    static void SetUpTestSuite()
    {
        DeviceFrameTest::SetUpTestSuite();
        // The skin's tree pictures, as the client loads its skin.
        QResource::registerResource(QString::fromUtf8(ATELON_TREE_PICTURES));
    }

    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        m_siteMs = simsite::Clock::nowMs();
        // The client's start installs the group source of the group manager.
        Dorvane::InstallGroupSource();
        addSite("D1", true);
        addSite("D2", true);
        addSite("D3", true);
        // The shipped divisions where the layout controller reads them.
        const QString folder
            = QString::fromStdString(Base::LocalToUTF8(harrowin::CUserDataPath::Instance().componentPath()));
        QDir().mkpath(folder);
        QFile::remove(folder + "/WidgetLayout.xml");
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(ATELON_WIDGET_LAYOUT), folder + "/WidgetLayout.xml"));
        buildPage();
    }
    void TearDown() override
    {
        tearDownPage();
        Dorvane::UninstallGroupSource();
        DeviceFrameTest::TearDown();
    }

    void buildPage()
    {
        m_page = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(m_page.get());
        m_tree = new QTreeView(m_page.get());
        m_tree->setHeaderHidden(true);
        m_playArea = new QWidget(m_page.get());
        row->addWidget(m_tree, 1);
        row->addWidget(m_playArea, 3);

        m_container = CMainViewContainer::CreateInstance(nullptr);
        // The container's own page stays apart; the group model is a child
        // of the holder.
        m_modelOwner = std::make_unique<QObject>();
        m_container->InitUi(new quarrin::CGroupManagerDeletage(), m_modelOwner.get());
        ASSERT_TRUE(m_container->IsInitialised());
        m_tree->setModel(model());
        m_tree->expandAll();

        m_layoutMgr = new Glimmet::CWidgetLayoutMgr(m_page.get());
        QVector<SplitTypeData::SplitType> builtIn;
        for (SplitTypeData::SplitType type : Glimmet::BuiltInSplitTypes())
            builtIn << type;
        m_layout = new CMWController(m_page.get(), m_playArea, m_layoutMgr, builtIn);
        QVector<CStreamPlayWindow*> tiles;
        // The page adopts the tiles into its play area, as the live-view page does.
        for (int i = 0; i < CMainViewContainer::kPlayWindowCount; ++i) {
            m_container->GetPlayWindow(i)->setParent(m_playArea);
            tiles << m_container->GetPlayWindow(i);
        }
        m_layout->SetPlayWindows(tiles);
        m_controller = new CMainViewController(m_layout, m_page.get());
        m_controller->SetGroupModel(model());
        m_page->resize(1280, 720);
        m_page->show();
        settle();
    }
    void tearDownPage()
    {
        if (m_controller)
            m_controller->StopAllLiveView();
        delete m_controller;
        m_controller = nullptr;
        if (m_layout)
            m_layout->SetPlayWindows({});
        delete m_layout;
        m_layout = nullptr;
        if (m_container) {
            m_container->UnInit();
            CMainViewContainer::DeleteInstance();
            m_container = nullptr;
        }
        m_page.reset();
        m_modelOwner.reset();
        settle();
    }

    CMainViewGroupModel* model() const { return m_container->GetGroupModel(); }
    CMWController& layout() { return *m_layout; }
    CMainViewController& controller() { return *m_controller; }
    CStreamPlayWindow* tile(int index) const { return m_container->GetPlayWindow(index); }

    // The camera element of a site device's channel in the tree; null while
    // it has none.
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
    // The group that holds the camera.
    orvo7731::IGroup* groupOf(orvo7731::ICamera* cam) const
    {
        return cam ? model()->FindAreaByAreaID(cam->GetGroupID()) : nullptr;
    }
    // Takes the device off the site (or back) by its timeline one second
    // on, and lets the service see it.
    void timeline(const char* deviceId, simsite::EventKind kind)
    {
        simsite::TimelineEvent event;
        event.atMs = simsite::Clock::nowMs() + 1000;
        event.target = deviceId;
        event.kind = kind;
        simsite::Site::instance().scheduleForTesting(event);
        caddon::control::setClockMs(event.atMs + 1000);
        caddon::control::runSiteTick();
    }
    bool waitForCamera(const char* deviceId, int channelNo)
    {
        return waitUntil([&] { return camera(deviceId, channelNo) != nullptr; });
    }

    static Lantor::CPreviewICamera* preview(CStreamPlayWindow* t)
    {
        return t && t->GetLiveViewController() ? t->GetLiveViewController()->GetPreview() : nullptr;
    }
    // Waits until the tile has shown a frame; its last frame (null after the
    // time-out).
    QImage waitForFrame(CStreamPlayWindow* t)
    {
        QImage frame;
        waitUntil([&] {
            Lantor::CPreviewICamera* p = preview(t);
            frame = p ? p->GetLastFrame() : QImage();
            return !frame.isNull();
        });
        return frame;
    }
    // The renderer's picture of the camera's channel at the site's second,
    // at the size of `like`.
    QImage siteFrame(orvo7731::ICamera* cam, const QImage& like) const
    {
        const simsite::Site::DeviceRef site = simsite::Site::instance().deviceByGuid(cam->GetDeviceID());
        if (!site)
            return QImage();
        for (const simsite::Channel& channel : site->channels)
            if (channel.no == cam->GetChannelNo()) {
                simsite::RenderOptions options;
                options.size = like.size();
                return simsite::renderFrame(channel, m_siteMs, options);
            }
        return QImage();
    }
    static bool samePicture(const QImage& a, const QImage& b)
    {
        return !a.isNull() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
    }

    // The working tiles of the layout, by window index.
    std::vector<int> workingTiles() const
    {
        std::vector<int> working;
        for (int i = 0; i < CMainViewContainer::kPlayWindowCount; ++i)
            if (tile(i) && tile(i)->IsWorking())
                working.push_back(i);
        return working;
    }
    int shownWindowCount() { return layout().GetWndCountByType(layout().GetSplitType()); }

    std::int64_t m_siteMs = 0;
    std::unique_ptr<QObject> m_modelOwner;
    std::unique_ptr<QWidget> m_page;
    QTreeView* m_tree = nullptr;
    QWidget* m_playArea = nullptr;
    CMainViewContainer* m_container = nullptr;
    Glimmet::CWidgetLayoutMgr* m_layoutMgr = nullptr;
    CMWController* m_layout = nullptr;
    CMainViewController* m_controller = nullptr;
};

} // namespace liveview
