#pragma once

// A two-level item model as one line, "G1[a,b] G2[c]": the display texts of
// the top rows with their children's, for comparing a tree in one assertion.

#include <string>

#include <QtCore/QAbstractItemModel>

namespace testsupport {

inline std::string listing(const QAbstractItemModel& model)
{
    std::string out;
    for (int g = 0; g < model.rowCount(); ++g) {
        const QModelIndex group = model.index(g, 0);
        out += (g ? " " : "") + group.data().toString().toStdString() + "[";
        for (int e = 0; e < model.rowCount(group); ++e)
            out += (e ? "," : "") + model.index(e, 0, group).data().toString().toStdString();
        out += "]";
    }
    return out;
}

} // namespace testsupport
