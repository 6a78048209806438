#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QResource>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

#include <map>
#include <string>
#include <vector>

#include "platform/Dorvane/DevicePictures.h"
#include "platform/Glimmet/File.h"
#include "platform/Pemrose/Pemrose.h"
#include "src/Calvia/FW/devices/DeviceFramePictures.h"
#include "src/Calvia/FW/devices/PyrometerPictures.h"
#include "src/Calvia/FW/devices/TavoDialogPictures.h"
#include "src/Calvia/FW/login/LoginPictures.h"
#include "src/Calvia/FW/login/UserPictures.h"
#include "src/Calvia/FW/shell/ShellPictures.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/TitlePictures.h"
#include "src/Calvia/FW/playwindow/LiveViewPictures.h"
#include "src/Calvia/FW/playwindow/PlaybackPictures.h"
#include "src/Calvia/FW/controlpanel/OptionPictures.h"
#include "src/Calvia/FW/resources/ChannelPicturePictures.h"
#include "src/Calvia/FW/resources/GroupPictures.h"
#include "src/Calvia/FW/resources/ImportPictures.h"
#include "src/Calvia/FW/playwindow/TilePictures.h"
#include "src/Calvia/FW/ptz/onscreen/PtzCursorPictures.h"
#include "src/Calvia/FW/ptz/PtzPanelPictures.h"
#include "src/Calvia/FW/alarms/AlarmLogPictures.h"
#include "src/Calvia/FW/alarms/AlarmPicturePictures.h"
#include "src/Calvia/FW/alarms/AlarmCentrePictures.h"
#include "src/Calvia/FW/alarms/AlarmViewPictures.h"

namespace {

// Where the client's sources, forms, style sheets and configuration live.
const char* const kScannedFolders[] = { "src/Calvia", "platform", "resources/Client", "resources/AppConfig" };
const QStringList kScannedSuffixes = { "cpp", "h", "ui", "qss", "xml" };
const QStringList kPictureSuffixes = { "png", "svg", "gif", "jpg", "jpeg", "bmp", "ico" };

struct Mention {
    QString path; // ":/..." as named
    QString where; // file relative to the source folder, and line
};

struct Scan {
    std::vector<Mention> paths;
    std::map<QString, int> perSuffix; // which kinds of files named paths
};

// A resource path: ":/" not preceded by a letter, digit, ':' or '/', so that
// "http://" is not one. A path holding '%' is a pattern filled in at run time
// for a file a skin may leave out; it is not checked.
const QRegularExpression kResourcePath(QStringLiteral("(?<![\\w:/]):/[\\w\\-./%]+"));
// A quoted picture name without a folder ("User.svg"), which the code joins
// to a folder it names in the same file.
const QRegularExpression kBareName(QStringLiteral("\"([\\w\\-.]+\\.(?:png|svg|gif|jpg|jpeg|bmp|ico))\""));

bool isPicture(const QString& path)
{
    return kPictureSuffixes.contains(QFileInfo(path).suffix().toLower());
}

// Collects every resource path named in FILE; a bare picture name becomes
// one path per folder named in the same file (any of them may hold it).
void scanFile(const QString& file, const QString& shownName, Scan& scan, std::vector<std::vector<Mention>>& bareGroups)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    QStringList folders;
    std::vector<std::pair<QString, QString>> bare;
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = shownName + QLatin1Char(':') + QString::number(i + 1);
        for (auto it = kResourcePath.globalMatch(lines[i]); it.hasNext();) {
            QString path = it.next().captured(0);
            if (path.contains(QLatin1Char('%')))
                continue;
            if (path.endsWith(QLatin1Char('/'))) {
                folders << path;
                scan.paths.push_back({ path, where });
            } else if (!QFileInfo(path).suffix().isEmpty() && !path.endsWith(QLatin1Char('.'))) {
                scan.paths.push_back({ path, where });
            } else {
                continue;
            }
            ++scan.perSuffix[QFileInfo(file).suffix()];
        }
        for (auto it = kBareName.globalMatch(lines[i]); it.hasNext();)
            bare.emplace_back(it.next().captured(1), where);
    }
    if (folders.isEmpty())
        return;
    folders.removeDuplicates();
    for (const auto& name : bare) {
        std::vector<Mention> group;
        for (const QString& folder : folders)
            group.push_back({ folder + name.first, name.second });
        bareGroups.push_back(group);
    }
}

Scan scanTree(std::vector<std::vector<Mention>>& bareGroups)
{
    Scan scan;
    const QDir root(QString::fromUtf8(ATELON_SOURCE_DIR));
    for (const char* folder : kScannedFolders) {
        QDirIterator it(root.filePath(QLatin1String(folder)), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (kScannedSuffixes.contains(QFileInfo(file).suffix()))
                scanFile(file, root.relativeFilePath(file), scan, bareGroups);
        }
    }
    return scan;
}

// Empty when PATH is a readable picture of which every frame has a pixel
// that is not fully transparent; otherwise why not.
QString pictureFault(const QString& path)
{
    QImageReader reader(path);
    QImage frame = reader.read();
    if (frame.isNull())
        return QStringLiteral("cannot be read as a picture (%1)").arg(reader.errorString());
    for (int n = 0; !frame.isNull(); frame = reader.read(), ++n) {
        const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
        bool shows = false;
        for (int y = 0; y < argb.height() && !shows; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width() && !shows; ++x)
                shows = qAlpha(row[x]) != 0;
        }
        if (!shows)
            return QStringLiteral("frame %1 is fully transparent").arg(n);
        if (!reader.supportsAnimation())
            break;
    }
    return QString();
}

// What is wrong with the path named at MENTION, or empty.
QString fault(const Mention& mention)
{
    const QString& path = mention.path;
    if (path.endsWith(QLatin1Char('/')))
        return QDir(path).exists() ? QString() : QStringLiteral("no such resource folder");
    if (!QFile::exists(path))
        return QStringLiteral("no such resource");
    if (QFileInfo(path).size() == 0)
        return QStringLiteral("empty file");
    return isPicture(path) ? pictureFault(path) : QString();
}

class Pictures : public ::testing::Test {
protected:
    // The resources the client has when it runs: the pictures compiled into
    // its libraries and the skins' binary resource files of the staged tree.
    static void SetUpTestSuite()
    {
        InitLoginPictures();
        InitUserPictures();
        Dorvane::InitDevicePictures();
        InitDeviceFramePictures();
        InitTavoDialogPictures();
        InitPyrometerPictures();
        InitShellPictures();
        InitLiveViewPictures();
        InitPlaybackPictures();
        InitOptionPictures();
        InitGroupPictures();
        InitMaintainPictures();
        InitThumbnailPictures();
        InitImportPictures();
        InitChannelPicturePictures();
        InitTilePictures();
        InitPtzCursorPictures();
        InitPtzPanelPictures();
        InitAlarmPicturePictures();
        InitAlarmCentrePictures();
        InitAlarmViewPictures();
        InitAlarmLogPictures();
        clientframework::initTitlePictures();
        clientframework::initShellResources();
        PemroseSpace::Pemrose::initPemrose();
        QDirIterator it(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc")), { QStringLiteral("*.rcc") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString rcc = it.next();
            if (QResource::registerResource(rcc))
                registered() << rcc;
        }
    }
    static void TearDownTestSuite()
    {
        for (const QString& rcc : registered())
            QResource::unregisterResource(rcc);
    }
    static QStringList& registered()
    {
        static QStringList files;
        return files;
    }
};

TEST_F(Pictures, EveryResourceTheClientNamesIsThereAndEveryPictureShowsSomething)
{
    ASSERT_FALSE(registered().isEmpty()) << "no skin resource file under " << atelonPath(ATELON_STAGE_DIR, "/Client/rcc");
    std::vector<std::vector<Mention>> bareGroups;
    const Scan scan = scanTree(bareGroups);
    // The scan reaches each kind of file that names pictures.
    for (const char* kind : { "cpp", "ui", "qss", "xml" })
        EXPECT_GT(scan.perSuffix.count(QLatin1String(kind)) ? scan.perSuffix.at(QLatin1String(kind)) : 0, 0)
            << "no resource path found in any ." << kind << " file";

    QStringList faults;
    int pictures = 0;
    for (const Mention& mention : scan.paths) {
        const QString why = fault(mention);
        if (!why.isEmpty())
            faults << QStringLiteral("%1 (named at %2): %3").arg(mention.path, mention.where, why);
        pictures += isPicture(mention.path) ? 1 : 0;
    }
    // A bare name must be a good picture in one of its file's folders.
    for (const auto& group : bareGroups) {
        QStringList whys;
        for (const Mention& candidate : group) {
            const QString why = fault(candidate);
            if (why.isEmpty()) {
                whys.clear();
                break;
            }
            whys << candidate.path + QStringLiteral(": ") + why;
        }
        if (!whys.isEmpty())
            faults << QStringLiteral("%1 (named at %2) in none of its folders: %3")
                          .arg(QFileInfo(group.front().path).fileName(), group.front().where,
                              whys.join(QStringLiteral("; ")));
        ++pictures;
    }
    EXPECT_GT(pictures, 40);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " fault(s):\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// The style sheet gives the window buttons, which carry no picture of their
// own, their pictures by object name: each one shows light strokes on the
// dark face. The log-in window's names are worn in the log-in window only:
// other forms name worded buttons alike.
TEST_F(Pictures, TheWindowButtonsShowTheirPicturesByName)
{
    const QString sheet = Glimmet::CFile::ReadAll(QStringList { QStringLiteral("ClientFramework.qss") },
        QStringLiteral(":/ClientFramework/Qss/Qss/ClientFramework/"));
    ASSERT_FALSE(sheet.isEmpty());
    struct Case {
        const char* name;
        bool push; // a push button or a tool button (title bar)
        const char* window; // the name of the window it stands in
        bool pictured;
    };
    const Case cases[] = { { "m_MiniBtn", true, "LoginFrame", true }, { "m_CloseBtn", true, "LoginFrame", true },
        { "m_CloseBtn", true, "ExportPanel", false }, { "m_pMinimizeBtn", false, "", true },
        { "m_pFullSizeBtn", false, "", true }, { "m_pNormalSizeBtn", false, "", true },
        { "m_pMenuBtn", false, "", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.window);
        QDialog host;
        host.setObjectName(QLatin1String(c.window));
        host.setAttribute(Qt::WA_DontShowOnScreen);
        host.setStyleSheet(QStringLiteral("QWidget { background-color: #16181B; }") + sheet);
        QAbstractButton* button = c.push ? static_cast<QAbstractButton*>(new QPushButton(&host))
                                         : static_cast<QAbstractButton*>(new QToolButton(&host));
        button->setObjectName(QLatin1String(c.name));
        button->setGeometry(0, 0, 24, 24);
        host.resize(24, 24);
        host.show();
        const QImage face = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int light = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                light += qGray(face.pixel(x, y)) > 120 ? 1 : 0;
        if (c.pictured)
            EXPECT_GT(light, 4) << "shows no picture";
        else
            EXPECT_LE(light, 4) << "shows a picture";
    }
}

} // namespace
