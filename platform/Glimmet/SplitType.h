#pragma once

// The window divisions of the live-view page. A division is a grid of equal
// cells; each of its windows covers a rectangle of cells. The built-in
// divisions are numbered as the division buttons' pictures are; the
// user-defined ones take the numbers 201 to 205.

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>

namespace SplitTypeData {

// Names read "Split_<grid>_<windows>": Split_4_13 is thirteen windows on a
// 4 x 4 grid, Split_3_4_9 nine windows on 3 rows of 4 columns.
enum SplitType : int {
    Split_None = 0,
    Split_1_1 = 1,
    Split_2_4 = 2,
    Split_3_6 = 3,
    Split_3_9 = 4,
    Split_4_8 = 5,
    Split_4_13 = 7,
    Split_4_16 = 8,
    Split_5_25 = 15,
    Split_7_32 = 16,
    Split_8_64 = 17,
    Split_6_36 = 18,
    Split_3_4_4 = 100,
    Split_3_4_6 = 101,
    Split_3_4_9 = 102,
    Split_3_4_12 = 103,
    Split_6_8_7 = 104,
    Split_6_8_16 = 105,
    Split_6_8_24 = 106,
    Split_6_36_Second = 107,
    Split_6_8_48 = 108,
    Split_Custom_1 = 201,
    Split_Custom_2 = 202,
    Split_Custom_3 = 203,
    Split_Custom_4 = 204,
    Split_Custom_5 = 205,
};

} // namespace SplitTypeData

Q_DECLARE_METATYPE(SplitTypeData::SplitType)

namespace Glimmet {

// Numbers reserved for user-defined divisions (201 to 299).
bool IsCustomSplitType(int type);
// The user-defined divisions the division editor makes and changes (201 to 205).
bool IsConfigurableCustomSplitType(int type);

// The built-in divisions in the order of the division pictures' table.
QList<SplitTypeData::SplitType> BuiltInSplitTypes();
// The picture file of a division's button ("Cut_2_4.svg"; "UserDefined.svg"
// for 201 to 205); empty for any other number.
QString SplitTypeIconFile(int type);
// The resource path of that picture (":/Glimmet/CutWnd/Images/CutWnd/" and
// the file); empty where there is no picture.
QString SplitTypeIconPath(int type);

} // namespace Glimmet
