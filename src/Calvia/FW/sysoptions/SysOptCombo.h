#pragma once

// Combo helpers of the option pages. A combo shows a stored value by its
// item data; a stored value that no item carries leaves the combo without
// a current item, and such a combo counts as unchanged and writes the
// stored value back as it is (the service may hold values the lists lack).

#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>

namespace clientframework {
namespace sysopt {

inline void selectByData(QComboBox* combo, int value)
{
    combo->setCurrentIndex(combo->findData(value));
}

inline void selectByText(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// The current item's data, or `stored` when there is no current item.
inline int valueOr(const QComboBox* combo, int stored)
{
    return combo->currentIndex() < 0 ? stored : combo->currentData().toInt();
}

// The current item's index, or `stored` when there is no current item.
inline int indexOr(const QComboBox* combo, int stored)
{
    return combo->currentIndex() < 0 ? stored : combo->currentIndex();
}

inline QString textOr(const QComboBox* combo, const QString& stored)
{
    return combo->currentIndex() < 0 ? stored : combo->currentText();
}

inline bool differs(const QComboBox* combo, int stored)
{
    return valueOr(combo, stored) != stored;
}

} // namespace sysopt
} // namespace clientframework
