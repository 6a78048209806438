#pragma once

// The temperature history page against a real service: the service of the
// test process on a copy of the demo site, logged in as the super user
// through the client's own path (the device frame's fixture), or the test
// host in a process of its own for the programs that kill it. D1 and D2 are
// added with a group of their channels, temperature saving is switched on
// at one second, and the site clock stores some seconds of history before
// the page builds its tree from the service's catalogue and groups. Every
// request passes a hook (which may stop the service at a chosen request)
// and the recorder on its way to the client's adapter. A test includes the
// page's form (ui_TempSearchWidget.h) before this header.

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>

#include "Common/Protocol/JSONStruct/HTTP/SystemConfigJSONStruct.h"
#include "platform/Caddon/Control.h"
#include "platform/Dorvane/GroupSource.h"
#include "platform/Dorvane/InformationMgr.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/temperature/data/DevRulerTreeModel.h"
#include "src/Calvia/FW/temperature/data/SequenceChart.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "src/Calvia/FW/temperature/data/TempSearchWidget.h"
#include "tests/platform/Caddon/acceptance/SystemConfigSupport.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

namespace historyservice {

using clientframework::DevRulerTreeModel;
using clientframework::TempSearchWidget;

// Seconds of history the site clock stores from the start of the test clock.
constexpr int kStoredSeconds = 30;

// Calls the hook with a copy of the request, which it may change, then
// forwards the copy to the next client.
class HookedHttpClient final : public tirel::IHTTPClient {
public:
    using Hook = std::function<void(tirel::CommHttpRequest&)>;
    void setInner(tirel::IHTTPClient* inner) { m_inner = inner; }
    void setHook(Hook hook)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hook = std::move(hook);
    }
    bool send(tirel::CommHttpReply& reply, const tirel::CommHttpRequest& request) override
    {
        Hook hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            hook = m_hook;
        }
        tirel::CommHttpRequest sent = request;
        if (hook)
            hook(sent);
        return m_inner && m_inner->send(reply, sent);
    }

private:
    tirel::IHTTPClient* m_inner = nullptr;
    std::mutex m_mutex; // guards m_hook
    Hook m_hook;
};

inline HookedHttpClient& hooked()
{
    static HookedHttpClient h;
    return h;
}

inline bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
// A history search of one rule (not its stream, not its export).
inline bool isSearch(const std::string& path)
{
    return path.find("temperatureManagement/history/") != std::string::npos && !endsWith(path, "/stream")
        && !endsWith(path, "/export");
}
inline bool isExport(const std::string& path)
{
    return path.find("temperatureManagement/history/") != std::string::npos && endsWith(path, "/export");
}

class HistoryServiceTest : public devframe::DeviceFrameTest {
protected:
    static void SetUpTestSuite()
    {
        // The hook in front of the recorder, in front of the client's adapter.
        clientframework::CommunicationLibraryCalls calls = clientframework::defaultCommunicationLibraryCalls();
        calls.vextorInit = [](const tirel::VextorInitParams& params) {
            devframe::recorder().setInner(params.httpClient);
            hooked().setInner(&devframe::recorder());
            tirel::VextorInitParams chained = params;
            chained.httpClient = &hooked();
            return tirel::VextorInit(chained);
        };
        clientframework::setCommunicationLibraryCallsForTesting(calls);
        UserAdminTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        DeviceFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        Dorvane::InstallGroupSource();
        if (!clientframework::CTempDataManager::Instance())
            clientframework::CTempDataManager::CreateInstance(nullptr);
        clientframework::CTempDataManager::Instance()->setTempUnitForTesting(0); // Celsius
        m_notices = QObject::connect(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom,
            [this](const QString& text, QWidget*, bool, bool, bool, bool) { notices << text; });
        // The export folder of the service of this process.
        exportFolder = QString::fromStdString(service.folder()) + "Export/";
    }
    void TearDown() override
    {
        hooked().setHook({});
        m_page.reset();
        DevRulerTreeModel::Instance()->resetForTesting();
        QObject::disconnect(m_notices);
        settle();
        Dorvane::UninstallGroupSource();
        DeviceFrameTest::TearDown();
    }

    // Temperature saving on at one second through the client's options request.
    static void saveEverySecond()
    {
        protocol::SystemResponse r;
        ASSERT_TRUE(acceptance::readSystemConfig(r));
        protocol::SystemConfigAdd w = acceptance::systemConfigWriteOf(r);
        w.isEnableTempSave = true;
        w.uTempDataSaveInterval = 1;
        ASSERT_TRUE(acceptance::writeSystemConfig(w));
    }
    // D1 and D2 with their groups and kStoredSeconds of history on the
    // service of this process.
    void storeHistoryHere()
    {
        addSite("D1", true);
        addSite("D2", true);
        saveEverySecond();
        for (int i = 1; i <= kStoredSeconds; ++i) {
            caddon::control::setClockMs(acceptance::kStartClockMs + i * 1000);
            caddon::control::runSiteTick();
        }
        settle();
    }

    // A new page over a tree built afresh from the service; the wait dialog
    // runs its task at once unless `realWait`.
    TempSearchWidget& makePage(bool realWait = false)
    {
        m_page.reset();
        DevRulerTreeModel::Instance()->resetForTesting();
        m_page = std::make_unique<TempSearchWidget>(nullptr);
        if (!realWait)
            m_page->setWaitRunnerForTesting([](QWidget*, const std::function<void()>& task) { task(); });
        m_page->setExportFolderForTesting(exportFolder);
        m_page->resize(1242, 744);
        m_page->show();
        settle();
        return *m_page;
    }
    TempSearchWidget& page() { return *m_page; }

    // The camera row that lists `rule` (D1 lists Point1, Line1 and Area1,
    // D2's thermal channel Hotspot and Bearing); its element identifier.
    static QString cameraWithRule(const QString& rule)
    {
        DevRulerTreeModel* tree = DevRulerTreeModel::Instance();
        for (int g = 0; g < tree->rowCount(); ++g)
            for (int c = 0; c < tree->item(g)->rowCount(); ++c) {
                QStandardItem* camera = tree->item(g)->child(c);
                for (int r = 0; r < camera->rowCount(); ++r)
                    if (camera->child(r)->text() == rule)
                        return camera->data(DevRulerTreeModel::kElementIdRole).toString();
            }
        return QString();
    }
    static void check(const std::vector<clientframework::CheckedRuleItem>& items)
    {
        DevRulerTreeModel::Instance()->setCheckedRules(items);
    }
    // Compare type, interval type and the two dates of the form.
    void choose(int compare, int interval, const QDate& first, const QDate& second = QDate())
    {
        Ui::TempSearchWidget& f = m_page->form();
        f.m_pContrastComboBox->setCurrentIndex(f.m_pContrastComboBox->findData(compare));
        f.m_pTimeIntervalComboBox->setCurrentIndex(f.m_pTimeIntervalComboBox->findData(interval));
        f.m_pTimeEdit->setDateTime(QDateTime(first, QTime(0, 0)));
        if (second.isValid())
            f.m_pTimeEdit2->setDateTime(QDateTime(second, QTime(0, 0)));
    }
    int noticesWith(const QString& part) const
    {
        int n = 0;
        for (const QString& t : notices)
            n += t.contains(part) ? 1 : 0;
        return n;
    }
    // The files of the export folder, hidden ones among them.
    QStringList exportFolderFiles() const
    {
        return QDir(exportFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // The day the test clock starts in (UTC).
    static QDate clockDay()
    {
        return QDateTime::fromMSecsSinceEpoch(acceptance::kStartClockMs, Qt::UTC).date();
    }

    QStringList notices;
    QString exportFolder;

private:
    std::unique_ptr<TempSearchWidget> m_page;
    QMetaObject::Connection m_notices;
};

} // namespace historyservice
