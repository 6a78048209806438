#pragma once

#include <memory>
#include <string>
#include <vector>

#include <libxml/tree.h>

namespace proto {
class CXmlProto;
} // namespace proto

namespace quarrin {

// The fields of one device log search, in the order the device API takes
// them: the search's identifier, the meta identifier (the log prefix, or
// prefix "/" class), the time range as UTC texts, the most records of one
// reply and the position of its first record.
struct InputParamUrl {
    std::string searchID;
    std::string metaId;
    std::string startTime;
    std::string endTime;
    std::string maxResults;
    std::string searchResultPosition;
};

// The device HTTP API's log search over the SDK's XML pass-through: init
// sends one request and keeps the reply document; the getters read it.
// Paths are relative to the reply's root element ("responseStatus",
// "matchList/searchMatchItem").
class EventKeldaProtoWraper final {
public:
    EventKeldaProtoWraper();
    ~EventKeldaProtoWraper();
    EventKeldaProtoWraper(const EventKeldaProtoWraper&) = delete;
    EventKeldaProtoWraper& operator=(const EventKeldaProtoWraper&) = delete;

    // Sends the search to the device of the log-in; false (and the SDK's
    // error as the last error, module 50) when the request fails, and
    // false when the reply is no XML document.
    bool init(int userId, int channel, const InputParamUrl& param);
    // Reads a reply text as init would have received it; false when it is
    // no XML document (the reply is then empty).
    bool setReply(const std::string& xml);

    // The text of a reply key; `defaultValue` when it is absent or empty.
    std::string get_value(const std::string& key, const std::string& defaultValue) const;
    // The number of reply items under a path.
    int get_indexCnt(const std::string& path) const;
    // The text of a path inside reply item `index` (0-based). The item is
    // named by the path's first two steps ("matchList/searchMatchItem"), the
    // rest is read inside it; "" for an index out of range or a missing
    // element, so one item without a field does not shift the others.
    std::string get_valueByIndex(const std::string& path, int index) const;

    // The request body the search sends (also for tests).
    static std::string requestBody(const InputParamUrl& param);

private:
    // The item nodes of the last item path asked, read once per reply.
    const std::vector<xmlNodePtr>& items(const std::string& itemPath) const;

    std::unique_ptr<proto::CXmlProto> m_pReply;
    mutable std::string m_itemPath;
    mutable std::vector<xmlNodePtr> m_items;
};

} // namespace quarrin
