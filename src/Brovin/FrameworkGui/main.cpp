#include "platform/Base/CodePage.h"
#include "platform/Base/FileUtil.h"
#include "platform/Pemrose/Pemrose.h"
#include "src/Brovin/FrameworkGui/OrvoApplication.h"
#include "src/Brovin/FrameworkGui/SoftwareInfo.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"

#include <QDir>

int main(int argc, char* argv[])
{
    PemroseSpace::Pemrose::initPemrose();
    const std::string exeDir = Base::FileUtil::GetCurExeDir();
    const std::string exeDirUtf8 = Base::LocalToUTF8(exeDir);
    CUserDataPath::Instance().init(exeDir, "Brovin", serverframework::softinfo::backgroundSoftwareName());
    Base::FileUtil::SetCurExeDir(exeDirUtf8);

    if (serverframework::COrvoApplication::isLargeDisplay())
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    else
        QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);

    int result = 0;
    {
        serverframework::COrvoApplication app(QStringLiteral("Varnok-Atelon.Brovin"), argc, argv);
        QCoreApplication::addLibraryPath(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) +
                                         QDir::separator() + QStringLiteral("plugins"));
        if (app.initApp()) {
            QApplication::exec();
            if (serverframework::rebootRequested)
                app.shutdownAfterReboot();
            result = 0;
        } else {
            app.shutdownAfterFailedStart();
            result = -1;
        }
    }
    return result;
}
