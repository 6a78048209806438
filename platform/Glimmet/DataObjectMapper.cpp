/*
 * Keeps the latest value per id and pushes it into the object properties bound to that id. Values
 * and bindings are held apart, so a value may arrive before its binding or outlive it.
 */
#include "platform/Glimmet/DataObjectMapper.h"

namespace Glimmet {

bool CDataObjectMapper::AddMapping(int id, const char* property, QObject* object)
{
    if (!object || !property || !*property) {
        return false;
    }
    // A multimap, so one id can drive several objects; binding the same pair twice keeps both
    // entries.
    m_bindings.emplace(id, std::make_pair(QByteArray(property), QPointer<QObject>(object)));
    const auto held = m_values.find(id);
    if (held != m_values.end()) {
        object->setProperty(property, held->second);
    }
    return true;
}

void CDataObjectMapper::RemoveMapping(QObject* object)
{
    for (auto it = m_bindings.begin(); it != m_bindings.end();) {
        // Bindings whose object has been destroyed are cleared out on the same pass.
        if (!it->second.second || it->second.second.data() == object) {
            it = m_bindings.erase(it);
        } else {
            ++it;
        }
    }
}

bool CDataObjectMapper::SetMappedValue(int id, const QVariant& value)
{
    const auto held = m_values.find(id);
    // Compared before the store, because held refers to the very entry that the assignment
    // overwrites.
    const bool changed = held == m_values.end() || held->second != value;
    m_values[id] = value;
    const auto range = m_bindings.equal_range(id);
    for (auto it = range.first; it != range.second; ++it) {
        if (QObject* object = it->second.second.data()) {
            object->setProperty(it->second.first.constData(), value);
        }
    }
    return changed;
}

QVariant CDataObjectMapper::GetMappedValue(int id) const
{
    const auto held = m_values.find(id);
    return held == m_values.end() ? QVariant() : held->second;
}

} // namespace Glimmet
