#pragma once
// The set-up of the client benchmarks that run against a service of their
// own: the service started in the process, the client pointed at it with a
// fresh user-data folder, and the super user "admin" registered and logged in.

#include <string>

#include <QtCore/QTemporaryDir>

#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Caddon/Control.h"
#include "platform/Caddon/Credential.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "tests/platform/Caddon/acceptance/AcceptanceSupport.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

namespace benchsupport {

inline bool LogInToOwnService(acceptance::CServiceRun& service, QTemporaryDir& root)
{
    caddon::SetCredentialIterationsForTesting(1000);
    acceptance::startClientRuntime();
    caddon::control::setClockMs(1765000000000);
    if (!service.start())
        return false;
    acceptance::pointClientAt(service.httpPort());
    clientframework::initCommunicationLibraries();
    std::string component;
    if (!root.isValid() || !testsupport::PrepareUserData(root, "Calvia", component))
        return false;
    protocol::PreInfoData info;
    if (!clientframework::CPreInfoComm::Request(info, 0))
        return false;
    clientframework::CSessionManager::getInstance()->setPreInfo(info.preInfo);
    CServerTime::getInstance()->setServerTime(Base::TimeUtil::StrUTCDatetime2TimeT(info.preInfo.serverTime));
    return CClientConfigMgr::Instance()->getUserConfig()->registerAndLogin(
        "admin", protocol::contract::PasswordDigest("Adm1n-pass"));
}

} // namespace benchsupport
