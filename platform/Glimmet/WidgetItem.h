#pragma once

// A layout item holding one widget with an alignment of its own, for
// layouts that place ready items (CHBoxLayout::AddItem).

#include <QtWidgets/QLayoutItem>

namespace Glimmet {

class CWidgetItem final : public QWidgetItem {
public:
    explicit CWidgetItem(QWidget* widget, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    ~CWidgetItem() override = default;
};

} // namespace Glimmet
