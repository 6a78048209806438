#pragma once

#include <QIcon>
#include <QPixmap>

#include <string>

namespace serverframework {

// What the service shows of itself, from the installation's software
// information: its name (8-bit text, UTF-8 here), the tray icon and the logo
// of the management window (the skin's logo when none is configured).
namespace softinfo {

std::string backgroundSoftwareName();
QIcon backgroundSoftwareIcon();
QPixmap backgroundSoftwareTrayPix();

} // namespace softinfo
} // namespace serverframework
