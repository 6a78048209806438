#pragma once

namespace clientframework {

// Registers the compiled-in pictures of the title bar, its menus, the screen
// lock and the status card; later calls do nothing. Called by every widget
// that shows them, before it loads one.
void initTitlePictures();

} // namespace clientframework
