#pragma once

// The toolkit's Slider class; its look comes from the skin (selector
// Glimmet--CSlider).

#include <QtWidgets/QSlider>

namespace Glimmet {

class CSlider final : public QSlider {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSlider)

public:
    explicit CSlider(QWidget* parent = nullptr) : QSlider(parent) {}
    explicit CSlider(Qt::Orientation orientation, QWidget* parent = nullptr) : QSlider(orientation, parent) {}
    ~CSlider() override = default;
};

} // namespace Glimmet
