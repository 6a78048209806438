#pragma once

#include <string>
#include <unordered_set>
#include <vector>

struct cJSON;

namespace protocol {

// Root of every message body: it is filled from a cJSON tree and builds a new
// one. The communication layer reaches Parse and Build through these slots, so
// their order is fixed. There is deliberately no virtual destructor here: a
// body is only ever destroyed through one of the derived bases below, and the
// protected destructor makes a delete through this root a compile error.
struct IJSONStruct {
    // Every key recorded by every parse since construction (as the body spells
    // it, not as the text did). Never cleared by a parse.
    std::unordered_set<std::string> parsedKeys;

    virtual void Parse(const cJSON* item) = 0;
    // A new tree owned by the caller; null only when the object itself cannot
    // be allocated. The body does not change.
    virtual cJSON* Build() const = 0;

protected:
    IJSONStruct() = default;
    IJSONStruct(const IJSONStruct&) = default;
    IJSONStruct& operator=(const IJSONStruct&) = default;
    ~IJSONStruct() = default;
};

// The key filter of a body's Build. mode 0: the listed keys are left out;
// mode 1: only the listed keys are written; any other mode: nothing is left
// out. Keys are compared byte for byte with the key the body declares.
struct SerializationIgnoreItemFeatures {
    int mode = 0;
    std::vector<std::string> items;

    // A null or empty key is never ignored (list elements pass with "").
    bool IsIgnored(const char* key) const;

    // Each adds under a copy of the key unless the key is ignored; the new
    // item is made only after the filter has let the key through.
    void AddBoolToObject(cJSON* object, const char* key, bool value) const;
    void AddNumberToObject(cJSON* object, const char* key, double value) const;
    void AddStringToObject(cJSON* object, const char* key, const char* value) const;
    // Hands `item` to `object`, or deletes it when the key is ignored.
    void AddItemToObject(cJSON* object, const char* key, cJSON* item) const;
};

// Base of the notification bodies pushed over the WebSocket channel. The filter
// is a plain base here, so each notification body has its own.
struct IWebsocketData : SerializationIgnoreItemFeatures, IJSONStruct {
    void Parse(const cJSON* item) override = 0;
    cJSON* Build() const override = 0;
    // The wire type name; null for bodies only used nested in others.
    virtual const char* GetTypeName() const { return nullptr; }
    virtual ~IWebsocketData() = default;
};

// Base of the request bodies sent to the service.
struct IInboundData : virtual SerializationIgnoreItemFeatures, IJSONStruct {
    void Parse(const cJSON* item) override = 0;
    cJSON* Build() const override = 0;
    virtual const char* GetTypeName() const = 0;
    virtual ~IInboundData() = default;
    // True when the body may be sent. An override clears `error` first, runs
    // its checks in a fixed order and stops at the first failing one.
    virtual bool Validate(std::string& error) const
    {
        (void)error;
        return true;
    }
};

// Base of the reply bodies read from the "data" member of a reply.
struct IReturnData : virtual SerializationIgnoreItemFeatures, IJSONStruct {
    void Parse(const cJSON* item) override = 0;
    cJSON* Build() const override = 0;
    virtual ~IReturnData() = default;
};

// Base of the component messages exchanged with a component host.
struct ILPCData : virtual SerializationIgnoreItemFeatures, IJSONStruct {
    void Parse(const cJSON* item) override = 0;
    cJSON* Build() const override = 0;
    // The method name; null for element bodies.
    virtual const char* GetMethodName() const { return nullptr; }
    virtual ~ILPCData() = default;
};

} // namespace protocol
