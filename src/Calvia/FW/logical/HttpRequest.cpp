/*
 * Sends the client's requests to the service over HTTP and reduces each outcome to a bool, a
 * filled response and the last error. filter checks the path, then sendOnce builds the library
 * request with buildBrantixRequest, makes one synchronous exchange and lets checkReply judge it.
 * checkReply stores an error for each failure it finds, and filter reads that error back to decide
 * on a resend, so nothing may replace it in between. The unreachable mark is shared by the whole
 * process, while the re-synchronisation mark belongs to one thread.
 */
#include "src/Calvia/FW/logical/HttpRequest.h"

#include <set>

#include <QtCore/QDebug>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "platform/Brantix/Brantix.h"
#include "src/Calvia/FW/logical/RequestCredentials.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"

namespace contract = protocol::contract;
namespace routes = protocol::routes;

// Atomic because threads may set and read it without a lock. It starts false, so requests pass
// until setNetworkAbnormal is called.
std::atomic<bool> CHTTPBreaker::s_networkAbnormal{false};

namespace {

constexpr int kCodeResync = contract::kCodeTimeWindow;

// Gives the same absolute form as HttpRequestParam::path, so the result can be compared directly
// with a request's path.
std::string routePath(const routes::Route& route)
{
    return std::string(routes::kPathPrefix) + route.path;
}

// The paths that pass while the service is marked unreachable: only the
// pre-log-in information, compared whole.
const std::set<std::string>& allowSet()
{
    // Built once, on the first call; the language makes that first initialisation safe between
    // threads.
    static const std::set<std::string> paths{routePath(routes::kUserPreInfo)};
    return paths;
}

// The path without its query, for logs: a query may carry a session id.
QString loggablePath(const std::string& path)
{
    // Without a "?" find gives npos and substr keeps the whole path; "/a/b?SID=x" is logged as
    // "/a/b".
    return QString::fromStdString(path.substr(0, path.find('?')));
}

// Set while this thread re-synchronises the clock, so that the time request
// (or anything it meets) never starts a second re-synchronisation.
thread_local bool t_inResync = false;

// Closes the exchange's link on every path out of sendOnce.
class CLinkGuard final {
public:
    // Keeps a reference, not the number: the guard is made while the link is still -1 and must see
    // the value the send writes later.
    explicit CLinkGuard(int& link) : m_link(link) {}
    ~CLinkGuard()
    {
        // -1 is the starting value of the link, so an exchange that opened none closes nothing.
        if (m_link != -1) {
            brantix::CBrantix::HttpClostClientLink(m_link);
            m_link = -1;
        }
    }
    CLinkGuard(const CLinkGuard&) = delete;
    CLinkGuard& operator=(const CLinkGuard&) = delete;

private:
    int& m_link;
};

} // namespace

// Without `withSid` the old sid stays untouched and the result is true. Otherwise false means
// makeSID gave an empty text; host and port are already set by then.
bool HttpRequestParam::initFromSession(bool withSid)
{
    const auto address = clientframework::CSessionManager::getInstance()->getServerAddress();
    host = address.host;
    port = address.port;
    if (!withSid) {
        return true;
    }
    sid = clientframework::CSessionManager::getInstance()->makeSID();
    return !sid.empty();
}

// `out` must not be one of the items, because it is emptied first. {"a", "b"} with '&' gives
// "a&b", one item gives itself, and no items leave `out` empty.
void joinStringList(std::string& out, const std::vector<std::string>& items, char separator)
{
    out.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) {
            out.push_back(separator);
        }
        out += items[i];
    }
}

void buildBrantixRequest(brantix::HttpRequest& request, const HttpRequestParam& param)
{
    // A copy, so the method marker and the session id can be added without changing the caller's
    // parameters.
    std::vector<std::string> query = param.params;
    const char* method = "GET";
    switch (param.method) {
    case HTTP_GET:
        break;
    case HTTP_POST:
        method = "POST";
        break;
    case HTTP_POST_MT_GET:
        method = "POST";
        query.emplace_back(contract::kQueryMtGet);
        break;
    case HTTP_POST_MT_DELETE:
        method = "POST";
        query.emplace_back(contract::kQueryMtDelete);
        break;
    // An unknown method number goes out as a plain GET without a marker.
    default:
        break;
    }
    std::string url = "http://" + param.host + ":" + std::to_string(static_cast<unsigned>(param.port)) + param.path;
    if (!param.sid.empty()) {
        // The SID is Base64: "+", "/" and "=" must reach the service as they are.
        query.push_back(std::string(contract::kQuerySid) + "=" + routes::PercentEncode(param.sid));
    }
    if (!query.empty()) {
        std::string joined;
        joinStringList(joined, query, '&');
        url += "?" + joined;
    }
    request.method = method;
    request.url = std::move(url);
}

bool CHTTPBreaker::sendOnce(brantix::CBrantix&, HttpResponseParam& response, const HttpRequestParam& param,
    int timeoutMs)
{
    brantix::HttpRequest request;
    buildBrantixRequest(request, param);
    request.contentType = param.contentType.empty() ? contract::kRequestContentType : param.contentType;
    request.extraText = param.extraText;
    // Connecting, sending and receiving each get the full limit, so timeoutMs does not bound the
    // exchange as a whole.
    request.connectTimeoutMs = timeoutMs;
    request.sendTimeoutMs = timeoutMs;
    request.recvTimeoutMs = timeoutMs;
    request.body = param.body.data();
    request.bodyLen = static_cast<std::uint32_t>(param.body.size());

    brantix::HttpClientRecv recv;
    // Defined starting values for checkReply: if the send returns 0 and leaves them alone, they
    // count as an empty 200 reply.
    recv.status = 200;
    recv.contentLength = 0;
    recv.bodyLen = 0;
    recv.body = nullptr;
    int link = -1;
    // Closes the link only after checkReply has returned, so the reply body is copied while the
    // link is still open.
    CLinkGuard guard(link);

    const int result = brantix::CBrantix::HttpClientSynSend(link, recv, request);
    return checkReply(response, result, recv, param.path);
}

// The checks run from the outside in: library result, HTTP status, body length, then envelope.
// Each later value means something only once the earlier check has passed.
bool CHTTPBreaker::checkReply(HttpResponseParam& response, int result, const brantix::HttpClientRecv& recv,
    const std::string& path)
{
    if (result != 0) {
        Base::Error::SetLastError(contract::kNetworkModule, result);
        qCritical() << "Failed to HttpClientSynSend. error code: [" << result << "].";
        return false;
    }
    if (recv.status != 200) {
        Base::Error::SetLastError(contract::kNetworkModule, recv.status);
        qCritical() << "Failed to HttpClientSynSend. http code: [" << recv.status << "].";
        return false;
    }
    if (recv.bodyLen == 0 || recv.body == nullptr) {
        // An empty 200 reply: nothing to take, the exchange itself succeeded.
        return true;
    }
    if (recv.bodyLen != recv.contentLength) {
        // A body cut short is a lost reply, never a success without a body.
        Base::Error::SetLastError(contract::kNetworkModule, brantix::BRANTIX_ERR_SHORT_BODY);
        qCritical() << "Failed to HttpClientSynSend. error code: [" << brantix::BRANTIX_ERR_SHORT_BODY << "].";
        return false;
    }
    // Filled before the envelope is judged, so after a service error the caller still finds the
    // body, code and message.
    response.body.assign(recv.body, recv.bodyLen);
    response.contentType = recv.contentType;
    response.extraText = recv.extraText;
    if (response.contentType.find(contract::kJsonContentTypeMark) == std::string::npos) {
        return true; // raw bytes, such as a picture
    }
    protocol::ReturnData envelope;
    if (!envelope.Parse(response.body)) {
        Base::Error::SetLastError(protocol::kClientCheckModule, protocol::kInvalidReplyCode);
        qCritical() << "Failed to HttpClientSynSend. recv: [" << loggablePath(path) << ", length"
                    << response.body.size() << "].";
        return false;
    }
    response.code = envelope.code;
    response.msg = envelope.msg;
    // Code 0 is success. Other codes become the last error, which is how the service's request for
    // a clock correction reaches filter.
    if (envelope.code.code != 0) {
        qCritical() << "HttpClientSynSend return error. error code: [" << envelope.code.module << "-"
                    << envelope.code.code << "]. msg: [" << QString::fromStdString(envelope.msg) << "].";
        Base::Error::SetLastError(envelope.code);
        return false;
    }
    return true;
}

bool CHTTPBreaker::filter(brantix::CBrantix& brantix, HttpResponseParam& response, const HttpRequestParam& request,
    int timeoutMs)
{
    if (!isAllowed(request.path)) {
        Base::Error::SetLastError(contract::kClientModule, contract::kCodeNetworkDisconnected);
        qCritical() << "CHTTPBreaker::filter return false. Network disconnected. [url=" << loggablePath(request.path)
                    << "].";
        return false;
    }
    if (sendOnce(brantix, response, request, timeoutMs)) {
        return true;
    }
    // Gives up unless the error is the clock one. The time request itself is excluded too, since
    // correcting the clock depends on it.
    if (Base::Error::GetLastError().code != kCodeResync || t_inResync
        || request.path == routePath(routes::kServerTime)) {
        return false;
    }
    t_inResync = true;
    CServerTime::getInstance()->resync();
    t_inResync = false;
    // The caller's request is const, so the new session id goes into a copy; the rest is sent
    // unchanged.
    HttpRequestParam again = request;
    if (!again.sid.empty()) {
        // A request that went without a session id is not given one now.
        again.sid = clientframework::CSessionManager::getInstance()->makeSID();
    }
    // Calls sendOnce rather than filter, so there is at most one resend; a second clock error goes
    // back to the caller as a failure.
    return sendOnce(brantix, response, again, timeoutMs);
}

bool CHTTPBreaker::filterWithDefaultTimeout(brantix::CBrantix& brantix, HttpResponseParam& response,
    const HttpRequestParam& request)
{
    return filter(brantix, response, request, kDefaultTimeoutMs);
}

// Affects later calls of filter only: sendOnce does not look at the mark, and no exchange here
// sets or clears it.
void CHTTPBreaker::setNetworkAbnormal()
{
    s_networkAbnormal.store(true);
}

void CHTTPBreaker::clearNetworkAbnormal()
{
    s_networkAbnormal.store(false);
}

bool CHTTPBreaker::isNetworkAbnormal()
{
    return s_networkAbnormal.load();
}

bool CHTTPBreaker::isAllowed(const std::string& path)
{
    // The whole path is compared, so an allowed path with a query added is refused while the mark
    // is set.
    return !s_networkAbnormal.load() || allowSet().count(path) != 0;
}
