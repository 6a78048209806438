#include "src/Brovin/FrameworkGui/SoftwareInfo.h"

namespace serverframework {
namespace softinfo {

namespace {
const char* const kLogo = ":/FrameworkGui/TrayIcon/Image/logo.svg";
} // namespace

std::string backgroundSoftwareName() { return "Varnok Atelon"; }

QIcon backgroundSoftwareIcon() { return QIcon(QString::fromLatin1(kLogo)); }

QPixmap backgroundSoftwareTrayPix() { return QIcon(QString::fromLatin1(kLogo)).pixmap(24, 24); }

} // namespace softinfo
} // namespace serverframework
