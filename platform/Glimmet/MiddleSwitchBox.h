#pragma once

// The toolkit's middle-sized on/off switch: a check box drawn as a sliding
// knob on a rounded track. It keeps QCheckBox's check state and its
// stateChanged(int) signal.

#include <QtWidgets/QCheckBox>

namespace Glimmet {

class CMiddleSwitchBox final : public QCheckBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMiddleSwitchBox)

public:
    explicit CMiddleSwitchBox(QWidget* parent = nullptr);
    ~CMiddleSwitchBox() override = default;

    QSize sizeHint() const override { return QSize(48, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace Glimmet
