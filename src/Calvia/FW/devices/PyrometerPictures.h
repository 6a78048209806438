#pragma once

// Makes the storage page's operation icons, compiled into this library,
// available; idempotent.
void InitPyrometerPictures();
