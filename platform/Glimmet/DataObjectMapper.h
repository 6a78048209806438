#pragma once

#include <map>
#include <utility>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVariant>

namespace Glimmet {

// Values under integer ids, some of them bound to a property of an object:
// storing a bound value sets the property at once. Used on the GUI thread.
class CDataObjectMapper {
public:
    CDataObjectMapper() = default;
    virtual ~CDataObjectMapper() = default;

    // Binds id to the property of the object (not owned; a destroyed object
    // is skipped). A stored value is applied to the object at once. False
    // for a null object or an empty property name.
    bool AddMapping(int id, const char* property, QObject* object);
    // Drops every binding of the object.
    void RemoveMapping(QObject* object);
    // Stores the value; true when it was stored (it differs from the value
    // held, or none was held). A bound object gets the value either way.
    bool SetMappedValue(int id, const QVariant& value);
    // The value held under id; an invalid variant when none.
    QVariant GetMappedValue(int id) const;

private:
    std::map<int, QVariant> m_values;
    std::multimap<int, std::pair<QByteArray, QPointer<QObject>>> m_bindings;
};

} // namespace Glimmet
