#pragma once

// Start and stop of the player library. Counted: every InitSirrow is undone
// by one UninitSirrow; extra stops do nothing. The players also work without
// them (they hold no library-wide resources of their own).

namespace Sirrow {

bool InitSirrow();
void UninitSirrow();

// How many starts are not yet undone.
int startCountForTesting();

} // namespace Sirrow
