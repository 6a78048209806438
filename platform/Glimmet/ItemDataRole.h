#pragma once

// Item-data roles that the toolkit's views and delegates read from a model,
// shared with the models that feed them.

#include <QtCore/QMetaType>

class QIcon;
class QVariant;

namespace Glimmet {

enum CItemDataRole : int {
    // A row's filter key: a proxy with a filter key column passes the rows
    // whose key there is empty.
    FilterKeyRole = 356,
    // The model's own check-state key; a model that keeps Qt's check state
    // under it answers Qt::CheckStateRole from it.
    CheckKeyRole = 360,
    // The choices a CTableDelegate offers when the cell is edited: a
    // QStringList (the chosen text becomes the cell's text) or a
    // QList<CMultiPairData> whose entries hold the shown text under key
    // Qt::DisplayRole and their value under key ChoiceValueRole (both are
    // written to the cell).
    ChoiceListRole = 366,
    ChoiceValueRole = 368,
    // Header data: the section shows a check box (state in Qt::CheckStateRole).
    HeaderCheckableRole = 386,
    // Header data: the column menu lists the section, but it cannot be hidden.
    HeaderAlwaysShownRole = 389,
    // Header data: the section is left out of the column menu and never hidden.
    HeaderFixedRole = 390,
    // The key a proxy sorts by when the displayed text does not order well.
    SortKeyRole = 396,
    // Operation icons of a cell (a QPixmap, QIcon, QImage or picture path),
    // drawn left to right in this order on the right of the cell.
    OperationIcon1Role = 436,
    OperationIcon2Role = 437,
    OperationIcon3Role = 438,
    OperationIcon4Role = 439,
    OperationIcon5Role = 440,
    // The tool tips of the five icons.
    OperationTip1Role = 466,
    OperationTip2Role = 467,
    OperationTip3Role = 468,
    OperationTip4Role = 469,
    OperationTip5Role = 470,
    // Header data: a picture on the right of the section; a click on it is
    // told by the view's SignalHeaderPixmapClicked.
    HeaderPixmapRole = 617,
    // A top-level row's drop mark while a drag hovers the tree: 0 none, 1 a
    // line at the row's top edge, 2 a line at its bottom edge.
    DropMarkRole = 619,
    // Log rows: the picture file a cell shows, and the GUIDs of the recorded
    // clip and of the captured picture.
    PixmapFileRole = 798,
    ClipGuidRole = 799,
    PictureGuidRole = 800,
};

constexpr int kOperationIconCount = OperationIcon5Role - OperationIcon1Role + 1;
constexpr int kOperationTipOffset = OperationTip1Role - OperationIcon1Role;

// The picture a role holds: a QIcon, QPixmap, QImage or a picture path; a
// null icon for anything else.
QIcon IconFromRoleValue(const QVariant& value);

} // namespace Glimmet

Q_DECLARE_METATYPE(Glimmet::CItemDataRole)
