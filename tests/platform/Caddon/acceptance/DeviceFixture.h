#pragma once

// The device acceptance programs: the demo site copied into the test's own
// folder (so that a test may change it) with a state file of its own, the
// client's communication libraries started (the layer sends through the
// client's HTTP and encryption adapters), the super user logged in with its
// push channel, and what reached the client's notification centre, its
// operation log and its bottom-right notices.

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/platform/Caddon/acceptance/ClientSupport.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

namespace acceptance {

constexpr int kDeviceWaitMs = 10000;
// How long a push that must not come is given to come anyway.
constexpr int kDeviceQuietMs = 400;

// The demo site's devices and their credentials.
constexpr char kD1[] = "127.0.10.11";
constexpr char kD1Guid[] = "{5A1E0000-0000-4000-8000-000000000001}";
constexpr char kD1Channel[] = "{5A1E0000-0000-4000-8100-000000000101}";
constexpr char kSiteUser[] = "admin";
constexpr char kSitePassword[] = "Atelon12345";
constexpr int kSitePort = 8000;

class DeviceAcceptanceTest : public AcceptanceTest {
protected:
    static void SetUpTestSuite()
    {
        AcceptanceTest::SetUpTestSuite();
        clientframework::initCommunicationLibraries();
    }

    void SetUp() override
    {
        siteFolder = makeTempFolder("device-site") + "/";
        sitePath = siteFolder + "site.json";
        writeSite(readFile(ATELON_DEMO_SITE));
        simsite::State::instance().setPath(siteFolder + "site-state.json");
        ASSERT_TRUE(simsite::Site::instance().load(sitePath));
        AcceptanceTest::SetUp();
        clientframework::CNotifyCenterManager::Instance()->RegisterObserver(&pushes);
        registerAdmin();
        ASSERT_TRUE(waitForPushChannel());
        Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs();
        m_notice = QObject::connect(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom,
            [this](const QString& text, QWidget*, bool, bool, bool, bool) {
                std::lock_guard<std::mutex> lock(m_noticeMutex);
                m_notices.push_back(text);
            });
    }
    void TearDown() override
    {
        QObject::disconnect(m_notice);
        AcceptanceTest::TearDown();
        testpeer::flushNotifyLoop();
        clientframework::CNotifyCenterManager::Instance()->SyncUnregisterObserver(&pushes);
    }

    void writeSite(const std::string& text)
    {
        // Through a rename, so that a reader never sees half a file.
        const std::string temporary = sitePath + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << text;
        }
        std::rename(temporary.c_str(), sitePath.c_str());
    }


    static protocol::DeviceAddReq addRequest(const std::vector<std::string>& addresses, bool importGroup,
        const std::string& password = kSitePassword, const std::string& alias = "Gate")
    {
        protocol::DeviceAddReq req;
        req.alias = addresses.size() == 1 ? alias : std::string();
        req.addMode = protocol::kAddByAddress;
        req.addressList = addresses;
        req.port = kSitePort;
        req.username = kSiteUser;
        req.password = password;
        req.importGroup = importGroup;
        return req;
    }

    std::vector<QString> notices()
    {
        std::lock_guard<std::mutex> lock(m_noticeMutex);
        return m_notices;
    }

    // Lets pushes that are not expected arrive, then settles the client.
    static void quiet()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(kDeviceQuietMs));
        testpeer::flushNotifyLoop();
    }

    std::string siteFolder;
    std::string sitePath;
    PushRecorder pushes;

private:
    QMetaObject::Connection m_notice;
    std::mutex m_noticeMutex; // guards m_notices
    std::vector<QString> m_notices;
};

} // namespace acceptance
