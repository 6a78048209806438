#pragma once

// Registers the pictures of the group pages (tool-bar, table and tree row
// icons), compiled into this library. Repeating the call is harmless.
void InitGroupPictures();
