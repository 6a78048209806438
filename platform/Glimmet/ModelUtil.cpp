/*
 * Orders indexes in place by validity, row and column; parents are not compared, so equal
 * positions under different parents keep their given order.
 */
#include "platform/Glimmet/ModelUtil.h"

#include <algorithm>

namespace Glimmet {

void SortIndexByRow(QModelIndexList& indexes)
{
    std::stable_sort(indexes.begin(), indexes.end(), [](const QModelIndex& a, const QModelIndex& b) {
        if (a.isValid() != b.isValid())
            return !a.isValid();
        if (a.row() != b.row())
            return a.row() < b.row();
        return a.column() < b.column();
    });
}

} // namespace Glimmet
