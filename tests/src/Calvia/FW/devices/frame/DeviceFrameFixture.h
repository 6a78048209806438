#pragma once

// The device list frame against the service of the test process on a copy
// of the demo site, logged in as the super user through the client's own
// path (the user pages' fixture). Every request the client sends goes
// through a recorder in front of the client's HTTP adapter, so a test reads
// back exactly what reached the service; the pushes reach the frame's model
// through the client's notification bridge, as in the client.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>

#include "Common/Protocol/Contract/RouteTable.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/RemoteConfigController.h"
#include "platform/Glimmet/MutilColumnFilterProxyModel.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Vextor/Vextor.h"
#include "src/Calvia/FW/devices/DeviceMgrFrame.h"
#include "src/Calvia/FW/devices/DeviceMgrModel.h"
#include "src/Calvia/FW/devices/DeviceModelNotifyCenter.h"
#include "src/Calvia/FW/devices/TableViewWithStatus.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "tests/src/Calvia/FW/login/users/PageSupport.h"
#include "tests/src/Calvia/FW/login/users/UserAdminFixture.h"

namespace devframe {

// The time a change of the service takes to reach the frame's table.
constexpr int kReachMs = 10000;

struct RecordedRequest {
    std::string path;
    int method = 0;
    std::string body;
};

// Keeps every request and forwards it to the client's own adapter.
class RecordingHttpClient final : public tirel::IHTTPClient {
public:
    void setInner(tirel::IHTTPClient* inner) { m_inner = inner; }
    // Called on the sending thread with each request before it goes out, so
    // that a test can hold it there (an empty hook: none).
    void setBeforeSend(std::function<void(const RecordedRequest&)> hook)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_beforeSend = std::move(hook);
    }
    // Requests for which `refuse` is true fail as an unreachable service does
    // (an empty predicate: none).
    void setRefused(std::function<bool(const RecordedRequest&)> refuse)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_refused = std::move(refuse);
    }
    bool send(tirel::CommHttpReply& reply, const tirel::CommHttpRequest& request) override
    {
        const RecordedRequest recorded{ request.path, request.method, request.body };
        std::function<void(const RecordedRequest&)> hook;
        bool refused = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(recorded);
            hook = m_beforeSend;
            refused = m_refused && m_refused(recorded);
        }
        if (hook)
            hook(recorded);
        return !refused && m_inner && m_inner->send(reply, request);
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.clear();
    }
    // The requests whose path ends with `tail` (no query in these paths).
    std::vector<RecordedRequest> to(const std::string& tail) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& r : m_requests) {
            if (r.path.size() >= tail.size() && r.path.compare(r.path.size() - tail.size(), tail.size(), tail) == 0)
                found.push_back(r);
        }
        return found;
    }

private:
    tirel::IHTTPClient* m_inner = nullptr;
    mutable std::mutex m_mutex; // guards m_requests, m_beforeSend and m_refused
    std::function<void(const RecordedRequest&)> m_beforeSend;
    std::function<bool(const RecordedRequest&)> m_refused;
    std::vector<RecordedRequest> m_requests;
};

// The notices the client asks for at the bottom right of the screen between
// start() and stop().
class NoticeRecorder final {
public:
    void start()
    {
        stop();
        m_connection = QObject::connect(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom,
            [this](const QString& text, QWidget*, bool, bool, bool, bool) { texts << text; });
    }
    void stop() { QObject::disconnect(m_connection); }
    int countWith(const QString& part) const
    {
        int n = 0;
        for (const QString& t : texts)
            n += t.contains(part) ? 1 : 0;
        return n;
    }

    QStringList texts;

private:
    QMetaObject::Connection m_connection;
};

inline RecordingHttpClient& recorder()
{
    static RecordingHttpClient r;
    return r;
}

// The body object of a request {"<wire name>": {...}}.
inline QJsonObject bodyOf(const RecordedRequest& request, const char* wireName)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.body))
        .object()
        .value(QLatin1String(wireName))
        .toObject();
}

// The path of one device's resource, as the client composes it (the GUID
// percent-encoded), below "deviceManagement/devices/".
inline std::string devicePath(const std::string& guid, const std::string& tail = std::string())
{
    return "deviceManagement/devices/" + protocol::routes::PercentEncode(guid) + tail;
}

inline QStringList keysOf(const QJsonObject& object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

inline QStringList texts(const QJsonValue& array)
{
    QStringList out;
    for (const QJsonValue& v : array.toArray())
        out << v.toString();
    return out;
}

class DeviceFrameTest : public useradmin::UserAdminTest {
protected:
    static void SetUpTestSuite()
    {
        // The communication layer gets the recorder in front of the client's
        // adapter at the client's own start-up.
        clientframework::CommunicationLibraryCalls calls = clientframework::defaultCommunicationLibraryCalls();
        calls.vextorInit = [](const tirel::VextorInitParams& params) {
            recorder().setInner(params.httpClient);
            tirel::VextorInitParams recorded = params;
            recorded.httpClient = &recorder();
            return tirel::VextorInit(recorded);
        };
        clientframework::setCommunicationLibraryCallsForTesting(calls);
        UserAdminTest::SetUpTestSuite();
        clientframework::CDeviceModelNotifyCenter::Instance()->registerToNotifyCenter();
        // The client makes the remote configuration's holder at its start.
        if (!Dorvane::CRemoteConfigController::Instance())
            Dorvane::CRemoteConfigController::CreateInstance();
    }

    void SetUp() override
    {
        UserAdminTest::SetUp();
        recorder().clear();
    }
    void TearDown() override
    {
        recorder().setRefused({});
        m_frame.reset();
        settle();
        UserAdminTest::TearDown();
    }

    // A new frame over a fresh delegate, shown at the size of the page.
    clientframework::CDeviceMgrFrame& makeFrame()
    {
        m_frame.reset();
        m_frame = std::make_unique<clientframework::CDeviceMgrFrame>(
            std::make_shared<quarrin::CDeviceManagerDelegate>(), nullptr);
        m_frame->resize(1200, 520);
        m_frame->show();
        settle();
        return *m_frame;
    }
    clientframework::CDeviceMgrFrame& frame() { return *m_frame; }

    // Runs the event loops until `done` holds; false after the time-out.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs = kReachMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            testpeer::flushNotifyLoop();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    Glimmet::CMutilColumnFilterProxyModel& proxy() { return *m_frame->proxyForTesting(); }
    CTableViewWithStatus* view() { return useradmin::part<CTableViewWithStatus>(*m_frame, "m_pTableViewDevice"); }
    QPushButton* button(const char* name) { return useradmin::button(*m_frame, name); }
    QString counter() { return useradmin::part<QLabel>(*m_frame, "DeviceCountLabel")->text(); }

    int rows() { return proxy().rowCount(); }
    // The shown row of the device of that name; -1 when none.
    int rowNamed(const QString& name)
    {
        for (int r = 0; r < proxy().rowCount(); ++r)
            if (proxy().index(r, 1).data().toString() == name)
                return r;
        return -1;
    }
    bool waitForRows(int n)
    {
        return waitUntil([&] { return m_frame->deviceModel()->rowCount() == n; });
    }
    void check(const QString& name, bool on = true)
    {
        const int r = rowNamed(name);
        ASSERT_GE(r, 0) << name.toStdString();
        proxy().setData(proxy().index(r, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        settle();
    }
    // Clicks the operation icon of `role` (436 edit ... 440 raw data) of a row.
    void clickOperation(const QString& name, int role)
    {
        const int r = rowNamed(name);
        ASSERT_GE(r, 0) << name.toStdString();
        const QModelIndex cell = proxy().index(r, 7);
        view()->setCurrentIndex(cell);
        emit view()->SignalClicked(cell, static_cast<Glimmet::CItemDataRole>(role));
        settle();
    }

    // The site device `id` added through the client's request, as another
    // client would; its GUID.
    static std::string addSite(const char* id, bool importGroup = false)
    {
        acceptance::addSiteDevice(id, importGroup);
        return simsite::Site::instance().deviceById(id)->guid;
    }

    static clientframework::CSystemConfig* systemConfig() { return CClientConfigMgr::Instance()->getSystemConfig(); }
    // The client logged in anew as the super user at the service on `http`
    // (a child host; a fresh store there takes the registration).
    bool loginAt(std::uint16_t http, bool registerUser)
    {
        config()->logout();
        acceptance::pointClientAt(http);
        const bool ok = preLogin()
            && (registerUser
                    ? config()->registerAndLogin(acceptance::kAdminName, useradmin::digest(acceptance::kAdminPassword))
                    : config()->login(acceptance::kAdminName, useradmin::digest(acceptance::kAdminPassword)));
        settle();
        return ok;
    }

    std::unique_ptr<clientframework::CDeviceMgrFrame> m_frame;
};

} // namespace devframe
