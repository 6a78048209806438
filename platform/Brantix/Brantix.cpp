#include "platform/Brantix/Brantix.h"

namespace brantix {

int CBrantix::BrantixInit() { return BRANTIX_OK; }
int CBrantix::BrantixUnInit() { return BRANTIX_OK; }
int CBrantix::HttpClientSynSend(int& link, HttpClientRecv&, const HttpRequest&)
{
    link = -1;
    return BRANTIX_ERR_NOT_INIT;
}
int CBrantix::HttpClostClientLink(int) { return BRANTIX_OK; }
int CBrantix::WebsocketClientSynCreat(int& handle, const WebsocketClientParam&, WebsocketCallback)
{
    handle = -1;
    return BRANTIX_ERR_NOT_INIT;
}
int CBrantix::WebsocketClientSetParam(int, const std::string&, const std::string&) { return BRANTIX_ERR_BAD_PARAM; }
int CBrantix::WebsocketClientStart(int) { return BRANTIX_ERR_BAD_PARAM; }
int CBrantix::WebsocketClientStop(int) { return BRANTIX_ERR_BAD_PARAM; }
int CBrantix::WebsocketClientSend(int, WebsocketMsgtype, const char*, std::uint32_t, bool)
{
    return BRANTIX_ERR_NOT_CONNECTED;
}
void setStoragePointer(el::base::type::StoragePointer storage)
{
    if (storage)
        el::Helpers::setStorage(storage);
}

} // namespace brantix
