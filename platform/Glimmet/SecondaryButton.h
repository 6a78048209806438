#pragma once

// A secondary action beside the main one (cancel, change password); skin selector Glimmet--CSecondaryButton.

#include "platform/Glimmet/PushButton.h"

namespace Glimmet {

class CSecondaryButton final : public CPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSecondaryButton)

public:
    explicit CSecondaryButton(QWidget* parent = nullptr);
    explicit CSecondaryButton(const QString& text, QWidget* parent = nullptr);
    ~CSecondaryButton() override = default;
};

} // namespace Glimmet
