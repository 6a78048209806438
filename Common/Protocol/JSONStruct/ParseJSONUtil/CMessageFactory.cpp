#include "Common/Protocol/JSONStruct/ParseJSONUtil/CMessageFactory.h"

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"

namespace protocol {

CMessageFactory* CMessageFactory::getInstance()
{
    // Initialised once under the runtime's own lock: every thread that gets
    // the factory sees it with every registration done.
    static CMessageFactory factory;
    return &factory;
}

std::string CMessageFactory::MakeKey(const std::string& name, int kind) { return name + IntToString(kind); }

std::shared_ptr<IJSONStruct> CMessageFactory::Create(const std::string& typeName) const
{
    return Create(typeName, Notification);
}

std::shared_ptr<IJSONStruct> CMessageFactory::Create(const std::string& name, int kind) const
{
    // Every push asks for its body here: for the one-digit kinds the key is
    // assembled in a buffer kept per thread instead of a new text per call.
    if (kind >= 0 && kind <= 9) {
        thread_local std::string key;
        key.assign(name);
        key.push_back(static_cast<char>('0' + kind));
        const auto it = creators.find(key);
        return it == creators.end() ? nullptr : it->second();
    }
    const auto it = creators.find(MakeKey(name, kind));
    if (it == creators.end())
        return nullptr;
    return it->second();
}

std::vector<std::string> CMessageFactory::RegisteredKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(creators.size());
    for (const auto& entry : creators)
        keys.push_back(entry.first);
    return keys;
}

} // namespace protocol
