#pragma once

// The main action of a form (log in, connect, confirm); skin selector Glimmet--CCommandButton.

#include "platform/Glimmet/PushButton.h"

namespace Glimmet {

class CCommandButton final : public CPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CCommandButton)

public:
    explicit CCommandButton(QWidget* parent = nullptr);
    explicit CCommandButton(const QString& text, QWidget* parent = nullptr);
    ~CCommandButton() override = default;
};

} // namespace Glimmet
