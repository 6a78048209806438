#include "platform/Glimmet/PasswordLineEdit.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>

namespace Glimmet {

CPasswordLineEdit::CPasswordLineEdit(QWidget* parent)
    : CValidateLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setDragEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void CPasswordLineEdit::keyPressEvent(QKeyEvent* event)
{
    // Normal echo mode may be chosen by a caller; the password still never
    // reaches the clipboard.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        event->accept();
        return;
    }
    CValidateLineEdit::keyPressEvent(event);
}

void CPasswordLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

} // namespace Glimmet
