/*
 * Both constructors only pass their arguments on to QCheckBox, adding nothing.
 */
#include "platform/Glimmet/CheckBox.h"

namespace Glimmet {

CCheckBox::CCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}

CCheckBox::CCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
}

} // namespace Glimmet
