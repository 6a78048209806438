#pragma once

#include <string>

#include <QIcon>
#include <QPixmap>

namespace PemroseSpace {

// Software information of the installation, read from the embedded
// ":/AppConfig/AppConfig.xml" (names, version, pictures). Texts are 8-bit
// strings in the local code page (UTF-8 here). Program names are the file
// names of this platform, without extension. Safe to call from any thread.
class Pemrose {
public:
    // Reads the configuration; later calls do nothing. Every getter reads it
    // on first use as well.
    static bool initPemrose();

    static std::string getSoftName();
    static std::string getClientExeName();
    static std::string getBackgroundSoftwareName();
    static std::string getBackgroundExeName();
    static std::string getVersionNumber();
    // True for an unbranded build.
    static bool isNeutral();
    // 1 or 0 in place of the configured flag; -1 returns to it.
    static void setNeutralForTesting(int neutral);

    // Pictures need a running Qt GUI application; missing ones are null.
    static QIcon getSoftwareIcon();
    static QIcon getBackgroundSoftwareIcon();
    static QPixmap getBackgroundSoftwareTrayPix();
    static QPixmap getWelcomeWaitPix();
    static QPixmap getLoginBackgroundPix();
};

} // namespace PemroseSpace
