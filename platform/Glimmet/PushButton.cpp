/*
 * Passes text and parent straight to QPushButton and adds no behaviour.
 */
#include "platform/Glimmet/PushButton.h"

namespace Glimmet {

CPushButton::CPushButton(QWidget* parent)
    : QPushButton(parent)
{
}

CPushButton::CPushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
}

} // namespace Glimmet
