#pragma once

// The add-device record as signals and slots carry it: a pointer to the one
// record of src/Calvia/FW/logical, which the probe reads as well. Its owner
// (the frame, or the discovery pane) keeps it alive meanwhile.

#include <QtCore/QMetaType>

#include "src/Calvia/FW/logical/DeviceLoginInfo.h"

Q_DECLARE_METATYPE(LDEVICE_LOGIN_INFO*)
