/*
 * Finds keys by a scan from the front with QVariant's ==. Inserting overwrites the first match
 * instead of adding a second pair, and reading and removing stop at the first match too.
 */
#include "platform/Glimmet/MultiPairData.h"

namespace Glimmet {

void CMultiPairData::InsertPairData(const QVariant& key, const QVariant& value)
{
    for (auto& pair : m_pairs) {
        if (pair.first == key) {
            pair.second = value;
            return;
        }
    }
    m_pairs.append(qMakePair(key, value));
}

QVariant CMultiPairData::GetPairData(const QVariant& key) const
{
    for (const auto& pair : m_pairs) {
        if (pair.first == key)
            return pair.second;
    }
    return QVariant();
}

// Tells a key stored with an invalid value from a missing key, which GetPairData answers alike.
bool CMultiPairData::HasPairData(const QVariant& key) const
{
    for (const auto& pair : m_pairs) {
        if (pair.first == key)
            return true;
    }
    return false;
}

void CMultiPairData::RemovePairData(const QVariant& key)
{
    for (int i = 0; i < m_pairs.size(); ++i) {
        if (m_pairs.at(i).first == key) {
            m_pairs.removeAt(i);
            return;
        }
    }
}

} // namespace Glimmet
