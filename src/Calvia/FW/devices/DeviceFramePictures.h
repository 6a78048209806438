#pragma once

// Makes the pictures of the device list (tool bar, serial table's empty
// page, wait animation), compiled into this library, available; idempotent.
void InitDeviceFramePictures();
