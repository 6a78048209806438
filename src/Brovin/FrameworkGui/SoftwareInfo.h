#pragma once

#include <QIcon>
#include <QPixmap>

#include <string>

namespace serverframework {

// What the service shows of itself: its name (8-bit text, UTF-8 here), the
// tray icon and the logo of the management window (both from the skin).
namespace softinfo {

std::string backgroundSoftwareName();
QIcon backgroundSoftwareIcon();
QPixmap backgroundSoftwareTrayPix();

} // namespace softinfo
} // namespace serverframework
