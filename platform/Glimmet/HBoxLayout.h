#pragma once

// A horizontal box layout that also takes ready layout items with a stretch.

#include <QtWidgets/QBoxLayout>

namespace Glimmet {

class CHBoxLayout final : public QHBoxLayout {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CHBoxLayout)

public:
    CHBoxLayout() = default;
    explicit CHBoxLayout(QWidget* parent);
    ~CHBoxLayout() override = default;

    // Appends `item` (the layout takes ownership; a widget item's widget is
    // put into the layout's widget) with `stretch`. A null item is ignored.
    void AddItem(QLayoutItem* item, int stretch = 0);
};

} // namespace Glimmet
