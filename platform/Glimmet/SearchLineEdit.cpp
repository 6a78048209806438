/*
 * Constructs the search field by handing the parent to CFilterLineEdit.
 */
#include "platform/Glimmet/SearchLineEdit.h"

namespace Glimmet {

CSearchLineEdit::CSearchLineEdit(QWidget* parent) : CFilterLineEdit(parent) {}

} // namespace Glimmet
