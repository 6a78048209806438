#pragma once

// Helpers over item-model indexes.

#include <QtCore/QModelIndexList>

namespace Glimmet {

// Sorts the indexes by row, then by column (both ascending), so that a
// caller can remove rows from the last to the first without invalidating
// the rows still to come. Invalid indexes sort first.
void SortIndexByRow(QModelIndexList& indexes);

} // namespace Glimmet
