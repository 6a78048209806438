#pragma once

// Registers the pictures of the group pages (tool-bar, table and tree row
// icons), compiled into this library. Repeating the call is harmless.
void InitGroupPictures();

// Registers the maintenance module's side-menu and tab pictures, compiled
// into this library. Repeating the call is harmless.
void InitMaintainPictures();

// Registers the channel thumbnails' pictures (the groups' import button),
// compiled into this library. Repeating the call is harmless.
void InitThumbnailPictures();
