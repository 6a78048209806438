/*
 * Builds and sends the device requests, and turns the per-device outcomes of adding and removing
 * into operation-log entries and on-screen notices. Adding and removing delegate the exchange to
 * the communication layer and then walk its result list; the other requests go out from here,
 * through makeRequest for address and path and exchange for the round trip. Replies with typed
 * data take one shared route, which parses into a temporary object and copies it to the caller at
 * the end. Failures travel as a false return, with details in the last error, which the add and
 * remove paths read back for their messages.
 */
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"

#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <cjson/cJSON.h>
#include <easylogging++.h>

#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/ChannelJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Base/StringUtil.h"
#include "platform/Brantix/Brantix.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/Vextor/Vextor.h"
#include "src/Calvia/FW/logical/HttpRequest.h"

namespace routes = protocol::routes;

namespace clientframework {

namespace {

// Operation-log types of the device management pages.
constexpr int kLogTypeAdded = 0;
constexpr int kLogTypeRemoved = 2;

// Must stay equal to the literal context in the QT_TRANSLATE_NOOP calls below: Qt looks a text up
// by context and key, and shows the bare key when the pair is not found.
constexpr const char* kTranslationContext = "DeviceManagementComm";

QString translated(const char* key)
{
    return QCoreApplication::translate(kTranslationContext, key);
}

QString errorText(const Base::Error::ErrorCode& error)
{
    return Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(error);
}

void showNotice(const QString& text)
{
    emit Dorvane::CInformationMgr::Instance()->SignalShowInformationAtScreenRightBottom(
        text, nullptr, false, false, false, false);
}

// Log entries for the results that succeeded, notices naming the others.
void reportResults(const protocol::DeviceResultListData& out, int logType, const char* failedKey)
{
    for (const protocol::DeviceResult& result : out.deviceResultList) {
        const Base::Error::ErrorCode code = protocol::Str2ErrorCode(result.code);
        // Each result is judged by itself. With three results of which one has a nonzero code, two
        // log entries are written and one notice appears.
        if (code.code == 0) {
            Dorvane::CLocalLogManager::Instance().writeDeviceManageLog(
                logType, QString::fromUtf8(result.alias.c_str()), result.deviceCategory);
            continue;
        }
        // The device's name stands apart from the message, so that a name
        // of several words does not read as part of it.
        showNotice(QString::fromUtf8(result.alias.c_str()) + QStringLiteral(": ") + translated(failedKey)
            + errorText(code));
    }
}

// Host, port and a fresh SID from the session (a request without a session
// goes without SID and the service refuses it), method and composed path.
// False with {2, 804} when an id is empty: it would name another resource.
bool makeRequest(HttpRequestParam& request, const routes::Route& route, std::initializer_list<std::string> ids)
{
    request.initFromSession(true);
    request.method = route.method;
    if (!routes::ComposePath(request.path, route, ids)) {
        Base::Error::SetLastError(tirel::kErrorModule, tirel::kErrorBadArgument);
        return false;
    }
    return true;
}

bool exchange(HttpResponseParam& response, const HttpRequestParam& request)
{
    // The library object lives for this one exchange only, so successive requests share no state
    // through it.
    brantix::CBrantix library;
    return CHTTPBreaker::filterWithDefaultTimeout(library, response, request);
}

// Sends, then reads the reply's "data" into `out`; `out` stays as it was
// unless the envelope parses.
template <typename Reply>
bool sendAndRead(Reply& out, const routes::Route& route, std::initializer_list<std::string> ids,
    const protocol::IInboundData* body)
{
    HttpRequestParam request;
    if (!makeRequest(request, route, ids)) {
        return false;
    }
    // A null body leaves the request's body as initialised; the channel query uses this, as its
    // ids are already in the path.
    if (body) {
        request.body = makeRequestBody(*body);
    }
    HttpResponseParam response;
    if (!exchange(response, request)) {
        return false;
    }
    // The envelope shares this object and fills it while parsing, so a reply that breaks off
    // halfway spoils only the temporary, not the caller's data.
    auto typed = std::make_shared<Reply>();
    protocol::ReturnData envelope(typed);
    if (!envelope.Parse(response.body)) {
        Base::Error::SetLastError(protocol::kClientCheckModule, protocol::kInvalidReplyCode);
        return false;
    }
    out = *typed;
    return true;
}

} // namespace

bool CAddDevice::request(protocol::DeviceResultListData& out, const protocol::DeviceAddReq& req)
{
    const bool layerOk = tirel::CAddDevice::request(out, req);
    // The list decides before the layer's own result does: if the layer reports failure but still
    // delivered entries, they are reported one by one and the call returns true.
    if (out.deviceResultList.empty()) {
        if (layerOk) {
            return false;
        }
        // Read before logging and translating, so that both messages name the error of the add
        // request and not one set later.
        const Base::Error::ErrorCode error = Base::Error::GetLastError();
        CLOG(ERROR, "default") << Base::StringUtil::FormatString(
            "Failed to CAddDevice. [error-%d-%d].", error.module, error.code);
        showNotice(translated(QT_TRANSLATE_NOOP("DeviceManagementComm", "AddingDeviceFailed")) + errorText(error));
        return false;
    }
    reportResults(out, kLogTypeAdded, QT_TRANSLATE_NOOP("DeviceManagementComm", "AddingDeviceFailed"));
    return true;
}

bool CDeleteDevice::request(protocol::DeviceResultListData& out, const protocol::DeviceList& list)
{
    if (!tirel::CDeleteDevice::request(out, list)) {
        const Base::Error::ErrorCode error = Base::Error::GetLastError();
        CLOG(ERROR, "default") << Base::StringUtil::FormatString(
            "Failed to CDeleteDevice::request. [error-%d-%d].", error.module, error.code);
        return false;
    }
    // Reached only when the layer succeeded. Single devices may still have been refused, which
    // shows in notices while the return stays true; unlike adding, an empty list also counts as
    // success here.
    reportResults(out, kLogTypeRemoved, QT_TRANSLATE_NOOP("DeviceManagementComm", "RemovingDeviceFailed"));
    return true;
}

bool CRefreshDeviceComm::Request(const std::string& deviceId)
{
    HttpRequestParam request;
    if (!makeRequest(request, routes::kDeviceRefresh, {deviceId})) {
        return false;
    }
    HttpResponseParam response;
    if (!exchange(response, request)) {
        return false;
    }
    // No data object is attached, since only the envelope matters: a reply that does not parse as
    // one makes the refresh fail even though the exchange went through.
    protocol::ReturnData envelope;
    if (!envelope.Parse(response.body)) {
        Base::Error::SetLastError(protocol::kClientCheckModule, protocol::kInvalidReplyCode);
        return false;
    }
    return true;
}

bool CGetDevicesComm::Request(protocol::DeviceResponseListData& out, const protocol::DeviceQueryCondition& cond)
{
    return sendAndRead(out, routes::kDeviceList, {}, &cond);
}

bool CGetSingleDeviceComm::Request(protocol::DeviceResponseData& out, const protocol::DeviceQueryCondition& cond,
    const std::string& deviceId)
{
    return sendAndRead(out, routes::kDeviceGet, {deviceId}, &cond);
}

bool CChannelInfoComm::Request(protocol::ChannelInfoData& out, const std::string& deviceId,
    const std::string& channelNo)
{
    return sendAndRead(out, routes::kChannelGet, {deviceId, channelNo}, nullptr);
}

bool CChannelPictureComm::Request(std::string& out, const std::string& deviceId, const std::string& channelNo,
    bool renew)
{
    // Emptied before the first possible return, so no failure leaves an earlier picture in the
    // caller's buffer.
    out.clear();
    HttpRequestParam request;
    if (!makeRequest(request, renew ? routes::kChannelPictureTake : routes::kChannelPictureRead,
            {deviceId, channelNo})) {
        return false;
    }
    HttpResponseParam response;
    if (!exchange(response, request)) {
        return false;
    }
    // The body is passed on as received, without the envelope parsing of the other requests.
    out = std::move(response.body);
    return true;
}

} // namespace clientframework
