#pragma once

// The toolkit's scroll bar, given to text views and lists that take the
// skin's thin scroll bar (selector Glimmet--CScrollBar).

#include <QtWidgets/QScrollBar>

namespace Glimmet {

class CScrollBar final : public QScrollBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CScrollBar)

public:
    explicit CScrollBar(QWidget* parent = nullptr);
    explicit CScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~CScrollBar() override = default;
};

} // namespace Glimmet
