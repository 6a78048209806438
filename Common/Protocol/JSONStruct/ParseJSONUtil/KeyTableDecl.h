#pragma once

// What a message body's header needs for its key table: the table's name and
// the declarations of the body's Parse, Build and Keys(). The table itself,
// the generic parse and build and cJSON are included by the body's source
// (KeyTable.h), so the many files that include a body header stay light.

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"

namespace protocol {

template <class T>
class KeyTable;

} // namespace protocol

// Declares the Parse and Build overrides of a body over its key table and the
// table itself; the body's source defines all three with
// PROTOCOL_KEY_TABLE_METHODS(Class) and Class::Keys() (see KeyTable.h).
#define PROTOCOL_KEY_TABLE(Class)                                                                                      \
    void Parse(const cJSON* item) override;                                                                            \
    cJSON* Build() const override;                                                                                     \
    static const ::protocol::KeyTable<Class>& Keys();
