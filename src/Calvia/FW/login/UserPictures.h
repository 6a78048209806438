#pragma once

// Makes the pictures of the user management page and the permission trees,
// compiled into this library, available; idempotent.
void InitUserPictures();
