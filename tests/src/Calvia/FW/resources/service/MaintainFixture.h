#pragma once

// The maintenance module against a service, logged in through the client's
// path (the device frame fixture): the module shown at the size of a tab,
// the wait dialogs that came up, a hold of the group list request, and the
// groups of its group page and of the service.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "platform/Glimmet/BaseCentralWidget.h"
#include "platform/Glimmet/ChaseDialog.h"
#include "platform/Vextor/GroupComm.h"
#include "src/Calvia/FW/resources/GroupResModel.h"
#include "src/Calvia/FW/resources/GroupResourceMgr.h"
#include "src/Calvia/FW/resources/GroupResourceTreeView.h"
#include "src/Calvia/FW/resources/GroupTreeView.h"
#include "src/Calvia/FW/resources/maintainAndManagement.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

namespace maintaintest {

using clientframework::CmaintainAndManagement;

// The texts of the wait dialogs shown since the start, and what the module
// held at the moment each came up.
class ChaseDialogWatch final : public QObject {
public:
    explicit ChaseDialogWatch(std::function<void()> onShown = {}) : m_onShown(std::move(onShown))
    {
        qApp->installEventFilter(this);
    }
    ~ChaseDialogWatch() override { qApp->removeEventFilter(this); }

    QStringList texts;
    std::atomic<bool> shown { false };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<Glimmet::CChaseDialog*>(watched)) {
                texts << dialog->GetText();
                if (m_onShown)
                    m_onShown();
                shown = true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_onShown;
};

// A request for the group list (the path also takes the group adds).
inline bool isGroupList(const devframe::RecordedRequest& request)
{
    return request.body.find("queryGroupCondition") != std::string::npos
        && request.path.size() >= 25 && request.path.rfind("resourceManagement/groups") == request.path.size() - 25;
}

class MaintainTest : public devframe::DeviceFrameTest {
protected:
    void TearDown() override
    {
        devframe::recorder().setBeforeSend(nullptr);
        m_notices.stop();
        m_module.reset();
        DeviceFrameTest::TearDown();
    }

    // A new module, shown: its Device child is chosen and its page made.
    CmaintainAndManagement& makeModule()
    {
        m_module.reset();
        m_notices.start();
        m_module = std::make_unique<CmaintainAndManagement>(nullptr);
        m_module->resize(1400, 900);
        m_module->show();
        settle();
        return *m_module;
    }
    CmaintainAndManagement& module() { return *m_module; }
    Glimmet::CBaseCentralWidget& menu() { return *m_module->sideMenu(); }
    void triggerGroup()
    {
        menu().setTriggered(CmaintainAndManagement::kDeviceEntry, CmaintainAndManagement::kGroupChild);
        settle();
    }

    // Until `shown` is set (a wait dialog came up), every group list request
    // waits on its thread; at most `limitMs`.
    static void holdGroupListsUntil(const std::atomic<bool>& shown, int limitMs = 5000)
    {
        devframe::recorder().setBeforeSend([&shown, limitMs](const devframe::RecordedRequest& request) {
            if (!isGroupList(request))
                return;
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
            while (!shown && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
    }

    // The group names of the module's group tree, sorted; empty without a tree model.
    std::vector<std::string> treeGroups() const
    {
        std::vector<std::string> names;
        clientframework::CGroupResourceMgr* page = m_module->groupPage();
        const QAbstractItemModel* model = page ? page->groupTree()->groupModel() : nullptr;
        for (int row = 0; model && row < model->rowCount(); ++row)
            names.push_back(model->index(row, 0).data(660).toString().toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The rows the tree view shows.
    int shownGroupRows() const
    {
        clientframework::CGroupResourceMgr* page = m_module->groupPage();
        const QAbstractItemModel* model = page ? page->groupTree()->treeView()->model() : nullptr;
        return model ? model->rowCount() : 0;
    }
    // The service's group names, sorted; false when it did not answer.
    static bool serviceGroups(std::vector<std::string>& names)
    {
        protocol::QueryGroupCondition cond;
        cond.containElements = true;
        cond.elementType = 1; // the camera groups, as the page reads them
        protocol::GroupListData list;
        if (!tirel::CGetAllGroupsComm::request(list, cond))
            return false;
        names.clear();
        for (const protocol::Group& g : list.groupList)
            names.push_back(g.name);
        std::sort(names.begin(), names.end());
        return true;
    }
    int groupLoadFailures() const { return m_notices.countWith(QStringLiteral("LoadingTheGroupsFailed")); }
    bool groupPending() const { return m_module->pendingEntriesForTesting().contains(QStringLiteral("Group")); }

    devframe::NoticeRecorder m_notices;
    std::unique_ptr<CmaintainAndManagement> m_module;
};

} // namespace maintaintest
