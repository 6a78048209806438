/*
 * Shows and hides the start-up splash together with a wait cursor. Qt stacks override cursors, so
 * each show needs exactly one matching hide.
 */
#include "src/Calvia/FW/shell/InitAppControlSplashObjct.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/SplashScreen.h"

namespace clientframework {

void ShowSplashWithWaitCursor(QWidget* splash)
{
    if (!splash)
        return;
    splash->show();
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void HideSplashRestoreCursor(QWidget* splash)
{
    if (!splash)
        return;
    splash->hide();
    QApplication::restoreOverrideCursor();
}

void SetSplashMessage(QWidget* splash, const QString& text)
{
    // The cast gives null for a null splash or another widget type, and the text is then dropped.
    if (auto* screen = qobject_cast<Glimmet::CSplashScreen*>(splash))
        screen->SetMessageInfo(text, kSplashMessageAlignment, SplashMessageColor());
}

} // namespace clientframework
