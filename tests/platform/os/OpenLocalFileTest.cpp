// Opening local files: the address handed to the desktop is the file's own,
// with blanks, "#" and "%" kept as part of the path, and the desktop's
// opener's failure is reported.

#include <csignal>
#include <vector>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "platform/os/OpenLocalFile.h"

namespace {

TEST(OpenLocalFileTest, TheDesktopGetsTheFileAddressOfTheWholePath)
{
    std::vector<QUrl> opened;
    os::SetOpenUrlForTesting([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const QString paths[] = {"/opt/Atelon/Client/User Manual.pdf", "/opt/At #1/Guide 100%.pdf"};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        opened.clear();
        EXPECT_TRUE(os::OpenLocalFile(path));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(opened[0].isLocalFile());
        EXPECT_EQ(opened[0].toLocalFile(), path);
        EXPECT_TRUE(opened[0].fragment().isEmpty());
    }
    opened.clear();
    EXPECT_FALSE(os::OpenLocalFile(QString()));
    EXPECT_TRUE(opened.empty());
    os::SetOpenUrlForTesting({});
}

// The desktop's opener of local files, "xdg-open", stood in for by a script
// on the search path: its failure (no program for the file type) and its
// absence are reported, not taken for an opened file.
class LocalOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        savedPath = qgetenv("PATH");
        qputenv("PATH", folder.path().toLocal8Bit());
        // Ample for a script that ends at once, however busy the machine.
        os::SetOpenerVerdictForTesting(120000);
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        os::SetOpenerVerdictForTesting(0);
    }

    // An "xdg-open" that writes its arguments, one a line, and runs `tail`.
    void writeOpener(const QString& tail)
    {
        QFile script(folder.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\nPATH=/usr/bin:/bin\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                         folder.filePath("args") + "'\n" + tail + "\n")
                         .toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QString arguments() const
    {
        QFile file(folder.filePath("args"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir folder;
    QByteArray savedPath;
};

TEST_F(LocalOpenerTest, TheOpenersVerdictIsTheResult)
{
    const QString path = folder.filePath("At #1/User Manual 100%.pdf");
    struct Row {
        const char* tail; // null: no opener at all
        bool opened;
    };
    const Row rows[] = {
        {nullptr, false},
        {"exit 3", false}, // xdg-open: no program for the file type
        {"exit 4", false}, // xdg-open: the program failed
        {"exit 0", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tail ? row.tail : "no opener");
        QFile::remove(folder.filePath("xdg-open"));
        QFile::remove(folder.filePath("args"));
        if (row.tail)
            writeOpener(row.tail);
        EXPECT_EQ(os::OpenLocalFile(path), row.opened);
        if (row.tail) {
            EXPECT_EQ(arguments(), path + "\n");
        }
    }
}

TEST_F(LocalOpenerTest, AnOpenerStillRunningHasFoundAProgram)
{
    // Where no desktop runs, xdg-open runs the chosen viewer in its own
    // foreground until the viewer is closed.
    const QString pidFile = folder.filePath("pid");
    writeOpener("echo $$ > '" + pidFile + "'\nexec sleep 600");
    os::SetOpenerVerdictForTesting(200);
    EXPECT_TRUE(os::OpenLocalFile(folder.filePath("User Manual.pdf")));
    // End the stand-in viewer once its id is written.
    QByteArray pid;
    for (int i = 0; i < 1200 && pid.isEmpty(); ++i) {
        QFile file(pidFile);
        if (file.open(QIODevice::ReadOnly))
            pid = file.readAll().trimmed();
        if (pid.isEmpty())
            QThread::msleep(50);
    }
    ASSERT_FALSE(pid.isEmpty());
    ::kill(static_cast<pid_t>(pid.toLongLong()), SIGTERM);
}

} // namespace
