#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct cJSON;

namespace protocol {

// The set of keys a body's parses recorded. A body has a few dozen keys at
// most, so the keys are kept in a short list in the order first recorded and
// searched byte for byte; a key given by a key table is held as a view of the
// table's own text (which lives as long as the program), so recording it
// allocates nothing per key. Any other key is held as a copy shared between
// copies of the set.
class ParsedKeySet {
public:
    using value_type = std::string_view;
    using size_type = std::size_t;

private:
    struct Entry {
        std::string_view key;
        std::shared_ptr<const std::string> owned; // null for a key table's text
    };

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = const std::string_view&;

        const_iterator() = default;
        reference operator*() const { return m_it->key; }
        pointer operator->() const { return &m_it->key; }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_it;
            return old;
        }
        bool operator==(const const_iterator& o) const { return m_it == o.m_it; }
        bool operator!=(const const_iterator& o) const { return m_it != o.m_it; }

    private:
        friend class ParsedKeySet;
        explicit const_iterator(std::vector<Entry>::const_iterator it) : m_it(it) {}
        std::vector<Entry>::const_iterator m_it;
    };
    using iterator = const_iterator;

    ParsedKeySet() = default;

    bool empty() const { return m_keys.empty(); }
    size_type size() const { return m_keys.size(); }
    const_iterator begin() const { return const_iterator(m_keys.begin()); }
    const_iterator end() const { return const_iterator(m_keys.end()); }
    const_iterator find(std::string_view key) const;
    size_type count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
    void clear() { m_keys.clear(); }

    // Adds a copy of `key` unless it is held already; true when added.
    bool insert(std::string_view key);
    template <class It>
    void insert(It first, It last)
    {
        for (; first != last; ++first)
            insert(std::string_view(*first));
    }
    bool emplace(std::string_view key) { return insert(key); }

    // Adds a key table's own text (never freed) unless it is held already.
    void RecordTableKey(const char* key);
    // Room for `n` keys in all.
    void reserve(size_type n) { m_keys.reserve(n); }

    operator std::unordered_set<std::string>() const;

    friend bool operator==(const ParsedKeySet& a, const ParsedKeySet& b);
    friend bool operator==(const ParsedKeySet& a, const std::unordered_set<std::string>& b);
    friend bool operator==(const std::unordered_set<std::string>& a, const ParsedKeySet& b) { return b == a; }
    friend bool operator!=(const ParsedKeySet& a, const ParsedKeySet& b) { return !(a == b); }
    friend bool operator!=(const ParsedKeySet& a, const std::unordered_set<std::string>& b) { return !(a == b); }
    friend bool operator!=(const std::unordered_set<std::string>& a, const ParsedKeySet& b) { return !(b == a); }

private:
    std::vector<Entry> m_keys;
};

// Root of every message body: it is filled from a cJSON tree and builds a new
// one. The communication layer reaches Parse and Build through these slots, so
// their order is fixed. There is deliberately no virtual destructor here: a
// body is only ever destroyed through one of the derived bases below, and the
// protected destructor makes a delete through this root a compile error.
struct IJSONStruct {
    // Every key recorded by every parse since construction (as the body spells
    // it, not as the text did). Never cleared by a parse.
    ParsedKeySet parsedKeys;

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
