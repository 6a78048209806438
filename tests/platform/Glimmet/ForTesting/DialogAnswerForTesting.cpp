/*
 * Keeps one script for the whole test program: a queue of answers and a record of the dialogs that
 * ran. The push functions append to the queue, the exported hook takes from its front and records
 * each dialog, and the remaining functions read or clear that state.
 */
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"

#include <deque>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialog>

#include "platform/Glimmet/BaseDialog.h"

namespace {

struct Script {
    std::deque<Glimmet::DialogAnswerForTesting> answers;
    QStringList titles;
    QStringList texts;
    int count = 0;
};

// Dialogs run on the GUI thread only, so the script needs no lock.
Script& script()
{
    static Script s;
    return s;
}

} // namespace

extern "C" bool GlimmetAnswerDialogForTesting(QDialog* dialog, int* answer)
{
    Script& s = script();
    ++s.count;
    QString title = dialog->windowTitle();
    QString text;
    if (auto* base = qobject_cast<Glimmet::CBaseDialog*>(dialog)) {
        title = base->GetTitle();
        text = base->MessageTextForTesting();
    }
    s.titles << title;
    s.texts << text;
    if (s.answers.empty()) {
        *answer = QDialog::Rejected;
        return true;
    }
    // The answer leaves the queue before it runs, so one that opens a further dialog gets the next
    // answer in line, and one that resets the script does not destroy itself.
    Glimmet::DialogAnswerForTesting next = std::move(s.answers.front());
    s.answers.pop_front();
    dialog->show();
    // Handles the pending show events first, so the answer sees a dialog that is really up.
    QCoreApplication::processEvents();
    *answer = next(*dialog);
    dialog->hide();
    return true;
}

namespace Glimmet {

void PushDialogAnswerForTesting(DialogAnswerForTesting answer)
{
    script().answers.push_back(std::move(answer));
}

void PushDialogResultForTesting(int result)
{
    script().answers.push_back([result](QDialog&) { return result; });
}

void ResetDialogAnswersForTesting()
{
    script() = Script{};
}

QStringList AnsweredDialogTitlesForTesting()
{
    return script().titles;
}

QStringList AnsweredDialogTextsForTesting()
{
    return script().texts;
}

int AnsweredDialogCountForTesting()
{
    return script().count;
}

} // namespace Glimmet
