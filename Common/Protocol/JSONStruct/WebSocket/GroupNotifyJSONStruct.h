/*
 * Declares the data of the pushes about groups and their elements, one struct for each push type.
 * Each constructor lets the member defaults take effect and then calls Parse, so an object made
 * from a cJSON item is filled when construction ends. An added push brings the whole description,
 * and the change pushes afterwards bring one value each, matched by guid. Flags and numbers start
 * as false and 0, which can't be told from a sent false or 0 by looking at the value.
 */
#pragma once

#include <string>

#include <QtCore/QMetaType>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Pushes about resource groups and the elements of a group.

namespace protocol {

struct GroupAddedNotifyData final : IWebsocketData {
    // The default argument makes this the default constructor too. Being explicit, it keeps a
    // cJSON pointer from turning into push data unnoticed.
    explicit GroupAddedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string name;
    // The position that groupOrderChanged later updates for the same guid.
    int sequence = 0;
    bool byDevice = false;
    PROTOCOL_KEY_TABLE(GroupAddedNotifyData)
    const char* GetTypeName() const override { return "groupAdded"; }
};

// Names the group alone and holds no list of its elements.
struct GroupRemovedNotifyData final : IWebsocketData {
    explicit GroupRemovedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    PROTOCOL_KEY_TABLE(GroupRemovedNotifyData)
    const char* GetTypeName() const override { return "groupRemoved"; }
};

// The guid stays the means of finding the group, as the name is what changes.
struct GroupNameChangedNotifyData final : IWebsocketData {
    explicit GroupNameChangedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string name;
    PROTOCOL_KEY_TABLE(GroupNameChangedNotifyData)
    const char* GetTypeName() const override { return "groupNameChanged"; }
};

// Describes one group for each push; no other group's position is included.
struct GroupOrderChangedNotifyData final : IWebsocketData {
    explicit GroupOrderChangedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    int sequence = 0;
    PROTOCOL_KEY_TABLE(GroupOrderChangedNotifyData)
    const char* GetTypeName() const override { return "groupOrderChanged"; }
};

// The one struct here that is declared as a Qt metatype, so it must keep a public default
// constructor, copy constructor and destructor. A member that can't be copied would break that.
struct ElementAddedNotifyData final : IWebsocketData {
    // A Qt metatype has to be constructible without arguments, so the default of item can't be
    // dropped.
    explicit ElementAddedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    // The guid of the group that holds the element, the same identifier as guid in the group
    // pushes.
    std::string groupGuid;
    std::string name;
    int sequence = 0;
    int type = 0;
    bool byDevice = false;
    PROTOCOL_KEY_TABLE(ElementAddedNotifyData)
    const char* GetTypeName() const override { return "elementAdded"; }
};

// Concerns one element in one group, unlike groupRemoved, which names a whole group.
struct ElementRemovedNotifyData final : IWebsocketData {
    explicit ElementRemovedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string groupGuid;
    PROTOCOL_KEY_TABLE(ElementRemovedNotifyData)
    const char* GetTypeName() const override { return "elementRemoved"; }
};

// Same fields as the group rename plus groupGuid, which marks the name as that of an element.
struct ElementNameChangedNotifyData final : IWebsocketData {
    explicit ElementNameChangedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string groupGuid;
    std::string name;
    PROTOCOL_KEY_TABLE(ElementNameChangedNotifyData)
    const char* GetTypeName() const override { return "elementNameChanged"; }
};

struct ElementOrderChangedNotifyData final : IWebsocketData {
    explicit ElementOrderChangedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string groupGuid;
    // A plain int without a range check here, so a receiver that uses it as an index has to check
    // it first.
    int sequence = 0;
    PROTOCOL_KEY_TABLE(ElementOrderChangedNotifyData)
    const char* GetTypeName() const override { return "elementOrderChanged"; }
};

// Has an online flag like the channel push, but identifies an element and its group instead of a
// channel and its device.
struct ElementOnlineChangedNotifyData final : IWebsocketData {
    explicit ElementOnlineChangedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string groupGuid;
    bool online = false;
    PROTOCOL_KEY_TABLE(ElementOnlineChangedNotifyData)
    const char* GetTypeName() const override { return "elementOnlineChanged"; }
};

// Changes enable only; the online state comes in its own push and has no field here.
struct ElementEnableChangedNotifyData final : IWebsocketData {
    explicit ElementEnableChangedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string groupGuid;
    bool enable = false;
    PROTOCOL_KEY_TABLE(ElementEnableChangedNotifyData)
    const char* GetTypeName() const override { return "elementEnableChanged"; }
};

struct ElementExtInfoChangedNotifyData final : IWebsocketData {
    explicit ElementExtInfoChangedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string groupGuid;
    // Held as plain text, so a receiver that needs parts of it has to take it apart itself.
    std::string extInfo;
    PROTOCOL_KEY_TABLE(ElementExtInfoChangedNotifyData)
    const char* GetTypeName() const override { return "elementExtInfoChanged"; }
};

struct ElementResourceNoChangedNotifyData final : IWebsocketData {
    explicit ElementResourceNoChangedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string groupGuid;
    // The default 0 is no marker for a missing number, unlike the -1 used in the device login
    // push.
    int resourceNo = 0;
    PROTOCOL_KEY_TABLE(ElementResourceNoChangedNotifyData)
    const char* GetTypeName() const override { return "elementResourceNoChanged"; }
};

} // namespace protocol

// Travels by value through a queued signal of the local log controller.
Q_DECLARE_METATYPE(protocol::ElementAddedNotifyData)
