/*
 * Gives a lock bar a lock-picture cursor, and its buttons and line edits cursors of their own.
 */
#include "src/Calvia/FW/shell/LockCursor.h"

#include <QtGui/QCursor>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

namespace clientframework {

void ApplyLockCursors(QWidget* bar)
{
    // Hot spot at the picture's top-left corner.
    bar->setCursor(QCursor(QPixmap(QStringLiteral(":/ClientFrameWork/Title/Images/System/Title/ic_lock_dis.svg")), 0, 0));
    // A child without its own cursor shows its parent's, so these are set one by one; children
    // added after this call are not covered.
    for (QAbstractButton* button : bar->findChildren<QAbstractButton*>())
        button->setCursor(Qt::ArrowCursor);
    for (QLineEdit* field : bar->findChildren<QLineEdit*>())
        field->setCursor(Qt::IBeamCursor);
}

} // namespace clientframework
