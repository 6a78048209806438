#pragma once

// The one place where the toolkit's dialogs run modally. Test builds link a
// scripted answerer (tests/platform/Glimmet/ForTesting) that answers the
// next dialog in place of the user; shipped programs do not link it, and
// every dialog then runs its own event loop.

class QDialog;

namespace Glimmet {

// Runs `dialog` modally and returns its result code.
int RunModal(QDialog& dialog);

} // namespace Glimmet
