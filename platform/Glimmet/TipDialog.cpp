/*
 * Both helpers build a CWarningDlg on the stack, hide its cancel button and block in exec() until
 * the user answers; they differ in the button text and the result.
 */
#include "platform/Glimmet/TipDialog.h"

#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/SecondaryButton.h"
#include "platform/Glimmet/WarningDlg.h"

namespace Glimmet {

void TipDialog::showWarnMessageInfo(int pixmapType, const QString& title, const QString& text, QWidget* parent)
{
    CWarningDlg dialog(parent);
    dialog.SetMessage(title, text, CWarningDlg::getPixmap(pixmapType));
    dialog.GetCancelBtn()->hide();
    dialog.exec();
}

int TipDialog::showMessageInfoOkBtn(
    int pixmapType, const QString& title, const QString& text, const QString& buttonText, QWidget* parent)
{
    CWarningDlg dialog(parent);
    dialog.SetMessage(title, text, CWarningDlg::getPixmap(pixmapType));
    dialog.GetCancelBtn()->hide();
    if (!buttonText.isEmpty()) {
        // A long action name must not be cut off by the fixed button size.
        dialog.GetConfirmBtn()->setText(buttonText);
        // Measured after setText, so the hint belongs to the new caption. An empty buttonText
        // skips this block and leaves the dialog's own caption and width.
        dialog.GetConfirmBtn()->setMinimumWidth(dialog.GetConfirmBtn()->sizeHint().width());
        dialog.GetConfirmBtn()->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

} // namespace Glimmet
