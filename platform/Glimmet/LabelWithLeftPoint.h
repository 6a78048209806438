#pragma once

// A form caption with a small round point before its text (the mark of a
// field label); the point takes the text colour.

#include "platform/Glimmet/Label.h"

namespace Glimmet {

class CLabelWithLeftPoint final : public CLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLabelWithLeftPoint)

public:
    explicit CLabelWithLeftPoint(QWidget* parent = nullptr);
    explicit CLabelWithLeftPoint(const QString& text, QWidget* parent = nullptr);
    ~CLabelWithLeftPoint() override = default;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Glimmet
