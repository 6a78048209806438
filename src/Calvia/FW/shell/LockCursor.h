#pragma once

class QWidget;

namespace clientframework {

// The lock picture as the mouse cursor over `bar`, with the arrow over its
// buttons and the text cursor over its password fields.
void ApplyLockCursors(QWidget* bar);

} // namespace clientframework
