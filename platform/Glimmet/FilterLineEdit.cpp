/*
 * Forwards the line edit's textChanged signal, which also covers text set by code.
 */
#include "platform/Glimmet/FilterLineEdit.h"

namespace Glimmet {

CFilterLineEdit::CFilterLineEdit(QWidget* parent) : CValidateLineEdit(parent)
{
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::textChanged, this, &CFilterLineEdit::SignalFilterChanged);
}

} // namespace Glimmet
