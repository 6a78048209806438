#pragma once

// Member-descriptor scheme for message bodies.
//
// Every JSON body is a struct with one public member per wire key. Instead of
// a hand-written Parse and Build, a body declares its key table once: for
// each key the key text (letter for letter as on the wire, trailing blanks and
// misspellings included), the member it fills and whether a parse records the
// key in `parsedKeys`. The member kind (text, integer, flag, nested body, list
// of texts, list of integers, list of bodies) follows from the member's type.
// ParseMembers and BuildMembers below then do the reading and writing that
// every body shares:
//   - Parse with a null item does nothing. Otherwise keys are taken in table
//     order; a list is emptied first; the key is looked up ignoring ASCII
//     letter case but not blanks (the first matching member wins); an absent
//     key leaves the member as it is; a present key sets it whatever the JSON
//     kind (a non-string gives "", the integer view of JSONValue.h gives ints
//     and flags, an object's member values count as list elements) and is
//     recorded, unless the table says otherwise.
//   - Build writes the members in table order, each under the table's key text
//     (not copied), unless the body's filter (SerializationIgnoreItemFeatures) ignores
//     the key; list elements are always written; nested bodies and list
//     elements are built under their own filters.
//
// Usage
// -----
// Header (the constructor with the optional item is the rule for every body;
// the header includes only the small KeyTableDecl.h):
//
//   #include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"
//
//   struct ChannelNoChangedNotifyData final : IWebsocketData {
//       explicit ChannelNoChangedNotifyData(const cJSON* item = nullptr) { Parse(item); }
//       std::string guid;
//       std::string deviceGuid;
//       int no = 0;             // defaults stand at the declaration
//       PROTOCOL_KEY_TABLE(ChannelNoChangedNotifyData)
//       const char* GetTypeName() const override { return "channelNoChanged"; }
//   };
//
// Source (includes this header; one entry per key, in the order of the
// body's key list):
//
//   PROTOCOL_KEY_TABLE_METHODS(ChannelNoChangedNotifyData)
//
//   const KeyTable<ChannelNoChangedNotifyData>& ChannelNoChangedNotifyData::Keys()
//   {
//       using T = ChannelNoChangedNotifyData;
//       static const KeyTable<T> keys({
//           {"guid", &T::guid},
//           {"deviceGuid", &T::deviceGuid},
//           {"no", &T::no},
//       });
//       return keys;
//   }
//
// Recording rule of the whole body: second argument of the table,
//   KeyRecording::All (default), KeyRecording::None, KeyRecording::AllButLists;
// an exception for one key: a third element in its entry,
//   {"userIdList", &T::userIdList, Record::No}   (or Record::Yes).
// A body with both IInboundData and IReturnData as bases has two key sets and
// must use KeyRecording::None (its keys cannot be recorded).
//
// Member types: std::string, int, bool, any body class (nested), and
// std::vector of std::string, int or a body class. A member inherited from a
// base struct needs a cast to the body's own member pointer type.
//
// Quirks: a key whose reading or writing is not one of the kinds above takes
// two functions in place of the member pointer,
//   {"key", &ReadKey, &WriteKey}   with  void ReadKey(T&, const cJSON* found)
//                                  and   cJSON* WriteKey(const T&)  (null: not written).
// A body whose whole Parse or Build differs declares Parse, Build and Keys()
// itself instead of the macro and calls ParseMembers / BuildMembers in its
// source for the common part.
//
// Filter: a sender sets `mode` and `items` of the body before Build, e.g.
//   body.mode = 1; body.items = {"guid"};   // writes "guid" only
//
// Bases: IInboundData (requests: GetTypeName pure, Validate), IReturnData
// (replies), IWebsocketData (notifications: GetTypeName), ILPCData (component
// messages: GetMethodName). All in IJSONStruct.h.
//
// Factory: notification and component bodies are created by name; add one
// line `Register<Class>("name", kind)` to the table of CMessageFactoryTable.cpp
// (kind 0 component request, 1 component response, 2 notification).
//
// Requests travel wrapped in an object with one member named by the wire type
// name, printed formatted: BuildRequestText(body) of PrintJSON.h gives
//   {\n\t"<wire name>":\t{ ...body... }\n}
// and TParseJSONStr(body, text) reads such a text back. PrintJSON prints any
// tree formatted (tabs, one member per line) and deletes it.

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/JSONValue.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"

namespace protocol {

enum class MemberKind { String, Int, Bool, Body, StringList, IntList, BodyList, Custom };

// Which keys a body's parse records in parsedKeys.
enum class KeyRecording { All, None, AllButLists };

// A per-key exception to the table's rule.
enum class Record { ByTable, Yes, No };

namespace detail {

template <class M, class = void>
struct KindOf;
template <>
struct KindOf<std::string> {
    static constexpr MemberKind value = MemberKind::String;
};
template <>
struct KindOf<int> {
    static constexpr MemberKind value = MemberKind::Int;
};
template <>
struct KindOf<bool> {
    static constexpr MemberKind value = MemberKind::Bool;
};
template <>
struct KindOf<std::vector<std::string>> {
    static constexpr MemberKind value = MemberKind::StringList;
};
template <>
struct KindOf<std::vector<int>> {
    static constexpr MemberKind value = MemberKind::IntList;
};
template <class B>
struct KindOf<B, std::enable_if_t<std::is_base_of<IJSONStruct, B>::value>> {
    static constexpr MemberKind value = MemberKind::Body;
};
template <class B>
struct KindOf<std::vector<B>, std::enable_if_t<std::is_base_of<IJSONStruct, B>::value>> {
    static constexpr MemberKind value = MemberKind::BodyList;
};

// Reading one found item into a member of each kind.
inline void ReadValue(std::string& m, const cJSON* v) { m = json::TextOf(v); }
inline void ReadValue(int& m, const cJSON* v) { m = json::IntOf(v); }
inline void ReadValue(bool& m, const cJSON* v) { m = json::BoolOf(v); }
template <class B, class = std::enable_if_t<std::is_base_of<IJSONStruct, B>::value>>
void ReadValue(B& m, const cJSON* v)
{
    m.Parse(v);
}
inline void ReadValue(std::vector<std::string>& m, const cJSON* v)
{
    for (const cJSON* c = json::FirstChild(v); c; c = c->next)
        m.emplace_back(json::TextOf(c));
}
inline void ReadValue(std::vector<int>& m, const cJSON* v)
{
    for (const cJSON* c = json::FirstChild(v); c; c = c->next)
        m.push_back(json::IntOf(c));
}
template <class B>
void ReadValue(std::vector<B>& m, const cJSON* v)
{
    // Each element is parsed where it will stay: no temporary body to move
    // and destroy per element.
    std::size_t count = 0;
    for (const cJSON* c = json::FirstChild(v); c; c = c->next)
        ++count;
    m.reserve(m.size() + count);
    for (const cJSON* c = json::FirstChild(v); c; c = c->next) {
        m.emplace_back();
        m.back().Parse(c);
    }
}

// Writing a member of each kind as a new item (null when it cannot be made).
inline cJSON* WriteValue(const std::string& m) { return cJSON_CreateString(m.c_str()); }
inline cJSON* WriteValue(int m) { return cJSON_CreateNumber(m); }
inline cJSON* WriteValue(bool m) { return cJSON_CreateBool(m ? 1 : 0); }
template <class B, class = std::enable_if_t<std::is_base_of<IJSONStruct, B>::value>>
cJSON* WriteValue(const B& m)
{
    return m.Build();
}
template <class E>
cJSON* WriteValue(const std::vector<E>& m)
{
    cJSON* array = cJSON_CreateArray();
    if (!array)
        return nullptr;
    for (const E& e : m) {
        cJSON* item = WriteValue(e);
        if (item && !cJSON_AddItemToArray(array, item))
            cJSON_Delete(item);
    }
    return array;
}
// std::vector<bool> is not a member kind; keep its proxy out of the template.
cJSON* WriteValue(const std::vector<bool>&) = delete;

template <class M>
struct IsList : std::false_type {};
template <class E>
struct IsList<std::vector<E>> : std::true_type {};

} // namespace detail

// One key of a body's table, type-erased over the member it fills.
template <class T>
class MemberDescriptor {
public:
    MemberDescriptor(const char* key, MemberKind kind) : m_key(key), m_kind(kind) {}
    virtual ~MemberDescriptor() = default;

    const char* Key() const { return m_key; }
    MemberKind Kind() const { return m_kind; }
    bool Recorded() const { return m_recorded; }
    bool IsList() const
    {
        return m_kind == MemberKind::StringList || m_kind == MemberKind::IntList || m_kind == MemberKind::BodyList;
    }

    // Empties a list member before its key is looked up; nothing for others.
    virtual void Clear(T& body) const = 0;
    virtual void Read(T& body, const cJSON* found) const = 0;
    virtual cJSON* Write(const T& body) const = 0;

private:
    template <class>
    friend class KeyTable;
    const char* m_key;
    MemberKind m_kind;
    bool m_recorded = true;
};

namespace detail {

template <class T, class M>
class MemberOf final : public MemberDescriptor<T> {
public:
    MemberOf(const char* key, M T::*member) : MemberDescriptor<T>(key, KindOf<M>::value), m_member(member) {}
    void Clear(T& body) const override
    {
        if constexpr (IsList<M>::value)
            (body.*m_member).clear();
        else
            (void)body;
    }
    void Read(T& body, const cJSON* found) const override { ReadValue(body.*m_member, found); }
    cJSON* Write(const T& body) const override { return WriteValue(body.*m_member); }

private:
    M T::*m_member;
};

template <class T>
class CustomMember final : public MemberDescriptor<T> {
public:
    using ReadFn = void (*)(T&, const cJSON*);
    using WriteFn = cJSON* (*)(const T&);
    CustomMember(const char* key, ReadFn read, WriteFn write)
        : MemberDescriptor<T>(key, MemberKind::Custom), m_read(read), m_write(write)
    {
    }
    void Clear(T&) const override {}
    void Read(T& body, const cJSON* found) const override
    {
        if (m_read)
            m_read(body, found);
    }
    cJSON* Write(const T& body) const override { return m_write ? m_write(body) : nullptr; }

private:
    ReadFn m_read;
    WriteFn m_write;
};

} // namespace detail

// One entry of a table as written in braces: {"key", &T::member[, Record::No]}
// or {"key", &ReadFn, &WriteFn[, Record::No]}.
template <class T>
struct KeyEntry {
    template <class M>
    KeyEntry(const char* key, M T::*member, Record record = Record::ByTable)
        : descriptor(std::make_shared<detail::MemberOf<T, M>>(key, member)), record(record)
    {
        static_assert(!std::is_same<M, std::vector<bool>>::value, "a list of flags is not a member kind");
    }
    KeyEntry(const char* key, void (*read)(T&, const cJSON*), cJSON* (*write)(const T&),
             Record record = Record::ByTable)
        : descriptor(std::make_shared<detail::CustomMember<T>>(key, read, write)), record(record)
    {
    }

    std::shared_ptr<MemberDescriptor<T>> descriptor;
    Record record;
};

// The key table of body class T, in the order of reading and writing.
template <class T>
class KeyTable {
public:
    using Descriptor = MemberDescriptor<T>;

    KeyTable(std::initializer_list<KeyEntry<T>> entries, KeyRecording rule = KeyRecording::All)
    {
        m_members.reserve(entries.size());
        for (const KeyEntry<T>& e : entries) {
            bool recorded = rule == KeyRecording::All || (rule == KeyRecording::AllButLists && !e.descriptor->IsList());
            if (e.record != Record::ByTable)
                recorded = e.record == Record::Yes;
            e.descriptor->m_recorded = recorded;
            m_members.push_back(e.descriptor);
        }
    }

    std::size_t size() const { return m_members.size(); }
    const Descriptor& operator[](std::size_t i) const { return *m_members[i]; }

    // Fills `body` from `item` (see the rules at the top of this header).
    void Parse(T& body, const cJSON* item, ParsedKeySet* seen) const
    {
        if (!item)
            return;
        // Room for every key of a fresh body at once.
        if (seen && seen->empty())
            seen->reserve(m_members.size());
        for (const auto& d : m_members) {
            d->Clear(body);
            const cJSON* found = json::FindMember(item, d->Key());
            if (!found)
                continue;
            d->Read(body, found);
            if (seen && d->Recorded())
                seen->RecordTableKey(d->Key());
        }
    }

    // A new object of the members that `filter` lets through; null only when
    // the object cannot be allocated.
    cJSON* Build(const T& body, const SerializationIgnoreItemFeatures& filter) const
    {
        cJSON* object = cJSON_CreateObject();
        if (!object)
            return nullptr;
        for (const auto& d : m_members) {
            if (filter.IsIgnored(d->Key()))
                continue;
            cJSON* value = d->Write(body);
            // The table's key texts live as long as the program, so the tree
            // refers to them instead of holding copies of its own.
            if (value && !cJSON_AddItemToObjectCS(object, d->Key(), value))
                cJSON_Delete(value);
        }
        return object;
    }

private:
    std::vector<std::shared_ptr<Descriptor>> m_members;
};

namespace detail {

// The key set a body records into; none for a body with two root bases.
template <class T>
ParsedKeySet* KeySetOf(T& body)
{
    if constexpr (std::is_convertible<T*, IJSONStruct*>::value)
        return &static_cast<IJSONStruct&>(body).parsedKeys;
    else
        return nullptr;
}

} // namespace detail

// The generic parse and build over T::Keys().
template <class T>
void ParseMembers(T& body, const cJSON* item)
{
    T::Keys().Parse(body, item, detail::KeySetOf(body));
}

template <class T>
cJSON* BuildMembers(const T& body)
{
    return T::Keys().Build(body, static_cast<const SerializationIgnoreItemFeatures&>(body));
}

} // namespace protocol

// Defines, in a body's source, the Parse and Build that PROTOCOL_KEY_TABLE
// declared, over the body's table.
#define PROTOCOL_KEY_TABLE_METHODS(Class)                                                                              \
    void Class::Parse(const cJSON* item) { ::protocol::ParseMembers(*this, item); }                                    \
    cJSON* Class::Build() const { return ::protocol::BuildMembers(*this); }
