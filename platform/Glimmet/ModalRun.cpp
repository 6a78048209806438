#include "platform/Glimmet/ModalRun.h"

#include <QtWidgets/QDialog>

// Defined only by the test builds' answerer object; weak, so that in a
// shipped program, which does not link it, its address is null. True when
// it answered the dialog; the answer is then in `answer`.
extern "C" __attribute__((weak)) bool GlimmetAnswerDialogForTesting(QDialog* dialog, int* answer);

namespace Glimmet {

int RunModal(QDialog& dialog)
{
    int answer = QDialog::Rejected;
    if (GlimmetAnswerDialogForTesting && GlimmetAnswerDialogForTesting(&dialog, &answer))
        return answer;
    return dialog.QDialog::exec();
}

} // namespace Glimmet
