#include "src/Brovin/FrameworkGui/SoftwareInfo.h"

#include "platform/Pemrose/Pemrose.h"

namespace serverframework {
namespace softinfo {

namespace {
// The skin's logo, shown when the installation configuration names no
// picture: a tray icon without a picture cannot be seen or clicked.
const char* const kLogo = ":/FrameworkGui/TrayIcon/Image/logo.svg";
} // namespace

std::string backgroundSoftwareName() { return PemroseSpace::Pemrose::getBackgroundSoftwareName(); }

QIcon backgroundSoftwareIcon()
{
    const QIcon icon = PemroseSpace::Pemrose::getBackgroundSoftwareIcon();
    return icon.isNull() ? QIcon(QString::fromLatin1(kLogo)) : icon;
}

QPixmap backgroundSoftwareTrayPix()
{
    const QPixmap pix = PemroseSpace::Pemrose::getBackgroundSoftwareTrayPix();
    return pix.isNull() ? QIcon(QString::fromLatin1(kLogo)).pixmap(24, 24) : pix;
}

} // namespace softinfo
} // namespace serverframework
