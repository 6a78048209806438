#pragma once

// A division of `side` × `side` equal windows, for tests that feed the layout
// manager and its pop-up divisions of their own.

#include <QtCore/QRect>
#include <QtCore/QString>

#include "platform/Glimmet/WidgetLayoutMgr.h"

namespace testsupport {

inline Glimmet::SplitLayout squareLayout(SplitTypeData::SplitType type, int side, const QString& name = QString())
{
    Glimmet::SplitLayout layout;
    layout.type = type;
    layout.name = name;
    layout.rows = layout.columns = side;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c)
            layout.windows << QRect(c, r, 1, 1);
    }
    return layout;
}

} // namespace testsupport
