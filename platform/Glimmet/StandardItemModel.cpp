/*
 * Empties the model, clearing the keys before the rows so that slots told of the removal run after
 * it.
 */
#include "platform/Glimmet/StandardItemModel.h"

namespace Glimmet {

CStandardItemModel::CStandardItemModel(QObject* parent) : QStandardItemModel(parent) {}

void CStandardItemModel::clearRows()
{
    ClearKeys();
    removeRows(0, rowCount());
}

} // namespace Glimmet
