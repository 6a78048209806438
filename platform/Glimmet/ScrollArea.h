#pragma once

// The toolkit's ScrollArea class; its look comes from the skin (selector
// Glimmet--CScrollArea).

#include <QtWidgets/QScrollArea>

namespace Glimmet {

class CScrollArea final : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CScrollArea)

public:
    explicit CScrollArea(QWidget* parent = nullptr) : QScrollArea(parent) {}
    ~CScrollArea() override = default;
};

} // namespace Glimmet
