#pragma once

// A small store of QVariant keys to QVariant values carried by actions,
// events and list entries. A missing key reads as an invalid QVariant
// (which converts to an empty text, 0 or a null pointer).

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QPair>
#include <QtCore/QVariant>

namespace Glimmet {

class CMultiPairData {
public:
    CMultiPairData() = default;
    CMultiPairData(const CMultiPairData&) = default;
    CMultiPairData& operator=(const CMultiPairData&) = default;
    virtual ~CMultiPairData() = default;

    // Stores `value` under `key`, replacing an earlier value of that key.
    void InsertPairData(const QVariant& key, const QVariant& value);
    QVariant GetPairData(const QVariant& key) const;
    bool HasPairData(const QVariant& key) const;
    void RemovePairData(const QVariant& key);
    int GetPairCount() const { return m_pairs.size(); }

private:
    // Few pairs per object: a list compared with QVariant's == beats a map,
    // and needs no ordering of unlike key types.
    QList<QPair<QVariant, QVariant>> m_pairs;
};

} // namespace Glimmet

// Carried in item data, as one value or a list (QList<Glimmet::CMultiPairData>).
Q_DECLARE_METATYPE(Glimmet::CMultiPairData)
