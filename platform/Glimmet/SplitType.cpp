/*
 * Maps division numbers to their button pictures through one static table, which also serves as
 * the list of built-in divisions. The path lookup builds on the file lookup, and an empty file
 * name stays an empty path.
 */
#include "platform/Glimmet/SplitType.h"

#include <QtCore/QLatin1String>

namespace Glimmet {

namespace {

// Two rows may share a file, as Split_6_36 and Split_6_36_Second do, so a file name does not lead
// back to one type.
struct IconRow {
    SplitTypeData::SplitType type;
    const char* file;
};

// The division pictures' table; its order is the built-in divisions' order.
const IconRow kIcons[] = {
    { SplitTypeData::Split_1_1, "Cut_1_1.svg" },
    { SplitTypeData::Split_2_4, "Cut_2_4.svg" },
    { SplitTypeData::Split_3_6, "Cut_3_6.svg" },
    { SplitTypeData::Split_3_9, "Cut_3_9.svg" },
    { SplitTypeData::Split_4_8, "Cut_4_8.svg" },
    { SplitTypeData::Split_4_13, "Cut_4_13.svg" },
    { SplitTypeData::Split_4_16, "Cut_4_16.svg" },
    { SplitTypeData::Split_5_25, "Cut_5_25.svg" },
    { SplitTypeData::Split_7_32, "Cut_7_32.svg" },
    { SplitTypeData::Split_8_64, "Cut_8_64.svg" },
    { SplitTypeData::Split_6_36, "Cut_6_36.svg" },
    { SplitTypeData::Split_3_4_4, "Cut_3_4_4.svg" },
    { SplitTypeData::Split_3_4_6, "Cut_3_4_6.svg" },
    { SplitTypeData::Split_3_4_9, "Cut_3_4_9.svg" },
    { SplitTypeData::Split_3_4_12, "Cut_3_4_12.svg" },
    { SplitTypeData::Split_6_8_7, "Cut_6_8_7.svg" },
    { SplitTypeData::Split_6_8_16, "Cut_6_8_16.svg" },
    { SplitTypeData::Split_6_8_24, "Cut_6_8_24.svg" },
    { SplitTypeData::Split_6_36_Second, "Cut_6_36.svg" },
    { SplitTypeData::Split_6_8_48, "Cut_6_8_48.svg" },
};

const char* const kIconFolder = ":/Glimmet/CutWnd/Images/CutWnd/";
const char* const kCustomIcon = "UserDefined.svg";

} // namespace

bool IsCustomSplitType(int type)
{
    // Both bounds are exclusive: 201 and 299 pass, 200 and 300 do not. The range is wider than the
    // configurable one, so 206 is custom here yet has no picture.
    return type > 200 && type < 300;
}

bool IsConfigurableCustomSplitType(int type)
{
    return type >= SplitTypeData::Split_Custom_1 && type <= SplitTypeData::Split_Custom_5;
}

QList<SplitTypeData::SplitType> BuiltInSplitTypes()
{
    QList<SplitTypeData::SplitType> types;
    // Moving a row in kIcons changes the order that callers get.
    for (const IconRow& row : kIcons)
        types << row.type;
    return types;
}

QString SplitTypeIconFile(int type)
{
    // The user-defined numbers have no rows in the table, so they are answered before the search.
    if (IsConfigurableCustomSplitType(type))
        return QLatin1String(kCustomIcon);
    for (const IconRow& row : kIcons) {
        if (row.type == type)
            return QLatin1String(row.file);
    }
    return QString();
}

QString SplitTypeIconPath(int type)
{
    const QString file = SplitTypeIconFile(type);
    // Without the check an unknown number would give the bare folder: 2 leads to Cut_2_4.svg in
    // it, 6 to an empty string.
    return file.isEmpty() ? QString() : QLatin1String(kIconFolder) + file;
}

} // namespace Glimmet
