/*
 * Request bodies here derive from IInboundData and name themselves through GetTypeName(); result
 * bodies derive from IReturnData and do not. Constructing a body from a cJSON item fills it at
 * once: the member defaults are set first, then Parse(item) runs in the constructor body. With no
 * argument, Parse receives a null pointer. Lists hold their items by value, so copying a body
 * copies the items too. The matching key tables are in the .cpp file, and a new member needs an
 * entry there.
 */
#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Adding, changing, deleting and importing groups and elements, with the
// per-item outcomes. Every key found is recorded except the list keys, of
// which only "deviceIDList" is recorded.

namespace protocol {

struct DeviceID final : IInboundData {
    // explicit keeps a raw cJSON pointer, or nullptr, from turning into a body unnoticed, as it
    // otherwise could in deviceIDList.push_back(nullptr).
    explicit DeviceID(const cJSON* item = nullptr) { Parse(item); }
    std::string deviceGuid;
    std::string componentID;
    PROTOCOL_KEY_TABLE(DeviceID)
    const char* GetTypeName() const override { return "deviceID"; }
};

struct GroupAdd final : IInboundData {
    explicit GroupAdd(const cJSON* item = nullptr) { Parse(item); }
    bool defaultName = false;
    std::string name;
    std::vector<DeviceID> deviceIDList; // the devices the new group is made of
    PROTOCOL_KEY_TABLE(GroupAdd)
    const char* GetTypeName() const override { return "groupAdd"; }
};

struct GroupModify final : IInboundData {
    explicit GroupModify(const cJSON* item = nullptr) { Parse(item); }
    std::string name;
    // 0 is both the default and a number that can be sent, so the value alone does not show
    // whether a position was given; the recorded key does.
    int insertSequence = 0;
    PROTOCOL_KEY_TABLE(GroupModify)
    const char* GetTypeName() const override { return "groupModify"; }
};

struct GroupDelete final : IInboundData {
    explicit GroupDelete(const cJSON* item = nullptr) { Parse(item); }
    // Plain guid texts, not objects as in GroupAdd::deviceIDList.
    std::vector<std::string> groupGuidList;
    PROTOCOL_KEY_TABLE(GroupDelete)
    const char* GetTypeName() const override { return "groupDelete"; }
};

struct GroupDeleteResult final : IReturnData {
    explicit GroupDeleteResult(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string name;
    // A string, empty until a value is read, so compare it as text and not as a number.
    std::string code;
    PROTOCOL_KEY_TABLE(GroupDeleteResult)
};

struct GroupDeleteResultListData final : IReturnData {
    explicit GroupDeleteResultListData(const cJSON* item = nullptr) { Parse(item); }
    // Each record carries its own guid, so match an outcome to its group by that and not by its
    // place in the list.
    std::vector<GroupDeleteResult> groupDeleteResultList;
    PROTOCOL_KEY_TABLE(GroupDeleteResultListData)
};

// Differs from GroupModify by extInfo alone. The target's guid is in neither body, so the sender
// has to name the target outside it.
struct ElementModify final : IInboundData {
    explicit ElementModify(const cJSON* item = nullptr) { Parse(item); }
    std::string name;
    int insertSequence = 0;
    std::string extInfo; // same text form as Element::extInfo
    PROTOCOL_KEY_TABLE(ElementModify)
    const char* GetTypeName() const override { return "elementModify"; }
};

struct ElementDelete final : IInboundData {
    explicit ElementDelete(const cJSON* item = nullptr) { Parse(item); }
    std::vector<std::string> elementGuidList;
    PROTOCOL_KEY_TABLE(ElementDelete)
    const char* GetTypeName() const override { return "elementDelete"; }
};

struct ElementDeleteResult final : IReturnData {
    explicit ElementDeleteResult(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string name;
    std::string code;
    PROTOCOL_KEY_TABLE(ElementDeleteResult)
};

struct ElementDeleteResultListData final : IReturnData {
    explicit ElementDeleteResultListData(const cJSON* item = nullptr) { Parse(item); }
    std::vector<ElementDeleteResult> elementDeleteResultList;
    PROTOCOL_KEY_TABLE(ElementDeleteResultListData)
};

// A request whose list holds reply-kind elements; each element is built
// through its own filter.
struct GroupImport final : IInboundData {
    explicit GroupImport(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string name;
    // Needs the full definition of Element, which is why GroupJSONStruct.h is included above.
    std::vector<Element> elementList;
    PROTOCOL_KEY_TABLE(GroupImport)
    const char* GetTypeName() const override { return "groupImport"; }
};

// Repeats both guids that Element has, so an outcome can be compared with the imported element on
// either one.
struct ElementResult final : IReturnData {
    explicit ElementResult(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string resourceGuid;
    std::string code;
    PROTOCOL_KEY_TABLE(ElementResult)
};

struct GroupImportResult final : IReturnData {
    explicit GroupImportResult(const cJSON* item = nullptr) { Parse(item); }
    std::vector<ElementResult> elementResultList;
    PROTOCOL_KEY_TABLE(GroupImportResult)
};

// Outermost of three levels, giving the shape {"groupImportResult": {"elementResultList": [...]}}.
struct GroupImportResultData final : IReturnData {
    explicit GroupImportResultData(const cJSON* item = nullptr) { Parse(item); }
    GroupImportResult groupImportResult;
    PROTOCOL_KEY_TABLE(GroupImportResultData)
};

} // namespace protocol
