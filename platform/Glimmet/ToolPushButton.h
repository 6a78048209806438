#pragma once

// A tool-bar button with an icon and a short text; skin selector Glimmet--CToolPushButton.

#include "platform/Glimmet/PushButton.h"

namespace Glimmet {

class CToolPushButton final : public CPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CToolPushButton)

public:
    explicit CToolPushButton(QWidget* parent = nullptr);
    explicit CToolPushButton(const QString& text, QWidget* parent = nullptr);
    ~CToolPushButton() override = default;
};

} // namespace Glimmet
