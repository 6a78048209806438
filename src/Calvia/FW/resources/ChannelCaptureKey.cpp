// The picture keys of the channel picture cache, apart from the cache so
// that the key rules can be exercised on their own.

#include <vector>

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/resources/ChannelCaptureCacheManager.h"

namespace clientframework {

QString CChannelCaptureCacheManager::makeCaptureKey(const std::string& deviceGuid, const std::string& channel)
{
    std::string key;
    joinStringList(key, {deviceGuid, channel}, ',');
    return QString::fromStdString(key);
}

bool CChannelCaptureCacheManager::parseCaptureKey(std::string& deviceGuid, std::string& channel, const QString& key)
{
    std::vector<std::string> pieces;
    protocol::SplitString(pieces, key.toStdString(), ',');
    if (pieces.size() != 2u)
        return false;
    deviceGuid = pieces.front();
    channel = pieces.back();
    return true;
}

} // namespace clientframework
