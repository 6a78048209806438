// The service refuses to start without its user-data folders: the refusal
// names the folder that could not be made and the system's own reason, and
// its dialog shows the whole text.
#include "ServiceTestSupport.h"

#include "src/Brovin/FrameworkGui/OrvoApplication.h"
#include "src/Brovin/FrameworkGui/RCCLoadManager.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"
#include "src/Brovin/FrameworkGui/WaringDlg.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPixmapCache>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

brovintest::MainSetup brovintest::mainSetup()
{
    return brovintest::MainSetup { brovintest::App::Widgets };
}

namespace {

// The reason mkdir itself gives for `path`.
std::string mkdirReason(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) == 0) {
        ::rmdir(path.c_str());
        return "made";
    }
    return std::strerror(errno);
}

TEST(UserDataRefusal, NamesTheFolderAndTheReasonAndItsDialogShowsItWhole)
{
    const std::string base = brovintest::root().path().toStdString() + "/refusal/";
    ASSERT_EQ(::mkdir(base.c_str(), 0755), 0);
    // A plain file where the root folder belongs.
    ASSERT_EQ(::mkdir((base + "blocked").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((base + "blocked/Server").c_str(), 0755), 0);
    std::ofstream(base + "blocked/UserData") << "x";
    // The root exists but a plain file stands where the log folder belongs.
    ASSERT_EQ(::mkdir((base + "nolog").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((base + "nolog/Server").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((base + "nolog/UserData").c_str(), 0755), 0);
    std::ofstream(base + "nolog/UserData/Log") << "x";

    struct Row {
        const char* what;
        std::string exeDir;
        std::string folder;
        std::string reason;
    };
    // Under /sys no folder can be made, and what stops it is not that the
    // path is missing (a check after the attempt would say so).
    const std::string sysReason = mkdirReason("/sys/UserData/");
    ASSERT_NE(sysReason, "made");
    ASSERT_NE(sysReason, std::strerror(ENOENT));
    const Row rows[] = {
        { "a folder the system refuses", "/sys/kernel/", "/sys/UserData/", sysReason },
        { "a file in the root folder's place", base + "blocked/Server/", base + "blocked/UserData/",
            "a file of that name is in the way" },
        { "a file in the log folder's place", base + "nolog/Server/", base + "nolog/UserData/Log/",
            "a file of that name is in the way" },
    };
    for (const Row& row : rows) {
        CUserDataPath& paths = CUserDataPath::Instance();
        ASSERT_FALSE(paths.init(row.exeDir, "Brovin", "Varnok Atelon")) << row.what;
        EXPECT_EQ(paths.failureText(), "cannot create the folder " + row.folder + ": " + row.reason) << row.what;

        serverframework::CWaringDlg dialog;
        dialog.hideCancelButton(true);
        const QString text = QString::fromStdString(userDataRefusalText(paths));
        dialog.setWaringText(text);
        EXPECT_EQ(dialog.waringText(), text);
        dialog.show();
        QCoreApplication::processEvents();
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("m_WaringText"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(dialog.rect().contains(QRect(label->mapTo(&dialog, QPoint(0, 0)), label->size()))) << row.what;
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << row.what << ": lines cut off";
        const QFontMetrics metrics(label->font());
        // Pieces between blanks and break points stay on one line.
        const QRegularExpression breaks(QStringLiteral("[\\s\\x{200B}]+"));
        for (const QString& word : label->text().split(breaks, Qt::SkipEmptyParts))
            EXPECT_LE(metrics.horizontalAdvance(word), label->contentsRect().width())
                << row.what << ": " << word.toStdString() << " is cut";
    }

    // A short text keeps the form's size.
    serverframework::CWaringDlg dialog;
    dialog.setWaringText(QStringLiteral("Restart ?"));
    EXPECT_EQ(dialog.size(), QSize(360, 198));
}

// The refusal comes before the start-up has loaded the skin, whose
// resources hold the dialog's two pictures: its icon and its title bar's
// close button.
TEST(UserDataRefusal, ItsDialogShowsBothPicturesBeforeTheSkinIsLoaded)
{
    Dorvane::CRCCLoadManager::Instance().loadSkin("NoSkin"); // the skin's resources are unloaded
    QPixmapCache::clear();
    ASSERT_TRUE(QIcon(QStringLiteral(":/FrameworkGui/TrayIcon/Image/confirm_Icon.svg")).pixmap(16, 16).isNull());
    bool seen = false;
    bool iconShown = false;
    bool closeShown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<serverframework::CWaringDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        auto* icon = dialog->findChild<QLabel*>(QStringLiteral("m_icon"));
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("m_TitleCloseBtn"));
        iconShown = icon && !icon->pixmap(Qt::ReturnByValue).isNull();
        closeShown = close && !close->icon().pixmap(16, 16).isNull();
        dialog->reject();
    });
    poll.start(20);
    serverframework::COrvoApplication::refuseStart(QStringLiteral("cannot create the folder /x/: refused"));
    poll.stop();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(iconShown);
    EXPECT_TRUE(closeShown);
}

} // namespace
