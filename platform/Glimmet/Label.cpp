#include "platform/Glimmet/Label.h"

namespace Glimmet {

CLabel::CLabel(QWidget* parent)
    : QLabel(parent)
{
}

CLabel::CLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

} // namespace Glimmet
