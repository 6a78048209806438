#pragma once

// Makes the pictures of the serial-device widgets, compiled into this
// library, available; idempotent.
void InitSerialPictures();
