#pragma once

#include <cstdint>
#include <string>

#include <QtCore/QString>

// The record of one device to add, filled by the add-device dialogs and the
// discovery pane and read by the device list frame and the probe.
struct LDEVICE_LOGIN_INFO {
    bool createGroup = false; // a group named after the device with all its channels
    std::uint16_t port = 8000; // device service port
    std::uint16_t httpPort = 80; // the port of the cloud pass-through mode
    int addMode = 0; // 1 address or domain, 2 range, 3 cloud pass-through, 4 RS-485
    QString name;
    QString address; // first address of a range
    QString endAddress;
    QString userName;
    QString password;
    QString serialNumber; // activation items only
    std::string extraText;
};
