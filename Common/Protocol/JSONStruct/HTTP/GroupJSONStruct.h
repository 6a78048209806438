#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Groups of resources and their elements, the conditions with which they are
// asked for, and the camera extension information carried inside an element.
// Every key found is recorded, except the list keys: those bodies never
// record their lists (KeyRecording::AllButLists).

namespace protocol {

// One resource placed in a group (a camera channel of a device, say).
struct Element final : IReturnData {
    explicit Element(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string name;
    int type = 0;
    int sequence = 0;
    bool online = false;
    bool enable = false;
    int resourceNo = 0;
    int resourceSubtype = 0;
    std::string resourceGuid;
    std::string deviceGuid;
    // Camera extension information: the text of {"cameraExtInfo": {...}},
    // made with BuildRequestText(CameraExtInfo) and read back with
    // TParseJSONStr; empty when the element has none.
    std::string extInfo;
    std::string ip;
    std::string serialNo;
    PROTOCOL_KEY_TABLE(Element)
};

// Travels only as text inside Element::extInfo. A writer may list only the
// keys it edits in a white-list filter.
struct CameraExtInfo final : IInboundData {
    explicit CameraExtInfo(const cJSON* item = nullptr) { Parse(item); }
    int streamType = 0; // 0 main stream, 1 sub-stream
    int protocolType = 0; // 0 TCP, 1 UDP, 2 MCAST, 5 RTP over HTTP, 6 HRUDP, 7 RTP over HTTPS (8 carried through)
    int previewMode = 0;
    bool showTemp = false;
    int rotateType = 0; // 0 normal, 1 left 90, 2 right 90, 3 180 degrees
    int streamProtocolType = 0; // 0 private, 1 RTSP, 2 SRTP
    int streamTypeDisplay = 7; // bit n: stream type n offered; bits 0 to 2 by default
    bool enableAutoSwitchStreamType = true;
    bool openRVStream = false;
    int deviceType = 0;
    int connectionType = 0;
    PROTOCOL_KEY_TABLE(CameraExtInfo)
    const char* GetTypeName() const override { return "cameraExtInfo"; }
};

struct Group final : IReturnData {
    explicit Group(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    int sequence = 0;
    std::string name;
    int elementType = 0;
    std::vector<Element> elementList;
    PROTOCOL_KEY_TABLE(Group)
};

struct GroupListData final : IReturnData {
    explicit GroupListData(const cJSON* item = nullptr) { Parse(item); }
    std::vector<Group> groupList;
    PROTOCOL_KEY_TABLE(GroupListData)
};

struct QueryGroupCondition final : IInboundData {
    explicit QueryGroupCondition(const cJSON* item = nullptr) { Parse(item); }
    bool containElements = false;
    int elementType = 0;
    std::vector<std::string> additionalFieldList; // element fields the reply is to fill as well
    PROTOCOL_KEY_TABLE(QueryGroupCondition)
    const char* GetTypeName() const override { return "queryGroupCondition"; }
};

struct ElementData final : IReturnData {
    explicit ElementData(const cJSON* item = nullptr) { Parse(item); }
    Element element;
    PROTOCOL_KEY_TABLE(ElementData)
};

struct QueryElementsCondition final : IInboundData {
    explicit QueryElementsCondition(const cJSON* item = nullptr) { Parse(item); }
    int elementType = 0;
    std::vector<std::string> additionalFieldList;
    PROTOCOL_KEY_TABLE(QueryElementsCondition)
    const char* GetTypeName() const override { return "queryElementsCondition"; }
};

struct QueryElementsResult final : IReturnData {
    explicit QueryElementsResult(const cJSON* item = nullptr) { Parse(item); }
    int elementType = 0;
    std::vector<Element> elementList;
    PROTOCOL_KEY_TABLE(QueryElementsResult)
};

struct QueryElementsResultData final : IReturnData {
    explicit QueryElementsResultData(const cJSON* item = nullptr) { Parse(item); }
    QueryElementsResult queryElementsResult;
    PROTOCOL_KEY_TABLE(QueryElementsResultData)
};

} // namespace protocol
