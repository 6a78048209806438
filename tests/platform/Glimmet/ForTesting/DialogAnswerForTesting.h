#pragma once

// Scripted answers for the toolkit's modal dialogs in tests. Each exec() of
// a toolkit dialog (CBaseDialog and everything built on it) takes the next
// answer in line instead of waiting for a user. The dialog is shown while
// the answer is computed, so an answer may look at it, type into it or click
// its buttons; the value it returns becomes the result of exec(). With no
// answer in line the dialog is rejected at once, so a forgotten answer never
// hangs a test. Link the object library Glimmet_ForTesting to use it.

#include <functional>

#include <QtCore/QString>
#include <QtCore/QStringList>

class QDialog;

namespace Glimmet {

using DialogAnswerForTesting = std::function<int(QDialog& dialog)>;

// Queues an answer computed from the dialog.
void PushDialogAnswerForTesting(DialogAnswerForTesting answer);
// Queues a fixed result (QDialog::Accepted, QDialog::Rejected or any code).
void PushDialogResultForTesting(int result);
// Drops the queued answers and the record of answered dialogs.
void ResetDialogAnswersForTesting();

// What the answered dialogs showed, in the order they ran: their window
// titles, and for message dialogs their message texts.
QStringList AnsweredDialogTitlesForTesting();
QStringList AnsweredDialogTextsForTesting();
// The number of toolkit dialogs that ran since the last reset.
int AnsweredDialogCountForTesting();

} // namespace Glimmet
