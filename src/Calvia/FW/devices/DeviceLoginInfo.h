#pragma once

// The add-device record: what the operator (or a discovered device) gives
// for one device to add, as the add dialog, the device list frame and the
// discovery pane fill and read it. Signals and slots carry a pointer to it;
// its owner (the frame, or the discovery pane) keeps it alive meanwhile.

#include <string>

#include <QtCore/QMetaType>
#include <QtCore/QString>

struct LDEVICE_LOGIN_INFO {
    // Create a group named after the device and put all its channels in it.
    bool createGroup = false;
    // Device service port.
    quint16 port = 8000;
    // HTTP port; the port of a device added through the cloud pass-through.
    quint16 httpPort = 80;
    // 1 address or domain, 2 address range, 3 cloud pass-through, 4 serial
    // (RS-485) device; 0 in a record nobody has filled.
    int addMode = 0;
    QString name;
    // The device address, or the first address of a range.
    QString address;
    // The last address of a range.
    QString endAddress;
    QString userName;
    QString password;
    // Serial number (activation items only).
    QString serialNumber;
    // Left empty by the discovery paths.
    std::string extraText;
};

Q_DECLARE_METATYPE(LDEVICE_LOGIN_INFO*)
