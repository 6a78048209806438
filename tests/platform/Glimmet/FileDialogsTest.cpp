// Where the file choosers open: the caller's path when its folder exists,
// else the folder chosen last, else the user's documents folder; never the
// program's working directory.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "platform/Glimmet/FileDialogs.h"

using Glimmet::CFileDialogs;

namespace {

// Points HOME and XDG_CONFIG_HOME at a temporary folder, so that the documents folder is known and
// the user's own settings play no part. The last folder is static state of CFileDialogs and would
// leak from test to test, so it is cleared both before and after each one.
class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("Documents")));
        // Only these folders exist. The cases below use "gone" and "removed" as missing ones, so
        // neither may be created here.
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("exports")));
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("config")));
        m_oldHome = qgetenv("HOME");
        // An unset variable reads as a null array. TearDown() needs that to remove the variable
        // again instead of leaving it set but empty.
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // No user-dirs file: the documents folder is HOME/Documents.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
        CFileDialogs::ForgetLastFolderForTesting();
    }
    void TearDown() override
    {
        CFileDialogs::ForgetLastFolderForTesting();
        qputenv("HOME", m_oldHome);
        if (m_oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    QString path(const char* relative) const { return QDir(m_home.path()).filePath(QString::fromLatin1(relative)); }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};

TEST_F(FileDialogsTest, OpensAtTheCallersFolderTheLastFolderOrTheDocuments)
{
    struct Case {
        const char* name;
        const char* lastFolder; // relative to HOME; null: none chosen yet
        QString suggested;
        QString expected;
    };
    // A relative suggestion loses its folder but keeps its file name: "sub/alarms.csv" becomes
    // Documents/alarms.csv. The same happens to an absolute path whose folder is missing.
    const Case cases[] = {
        { "nothing suggested", nullptr, QString(), path("Documents") },
        { "the working directory", nullptr, QStringLiteral("."), path("Documents") },
        { "a bare file name", nullptr, QStringLiteral("alarms.csv"), path("Documents/alarms.csv") },
        { "a relative file name", nullptr, QStringLiteral("sub/alarms.csv"), path("Documents/alarms.csv") },
        { "an existing folder", nullptr, path("exports"), path("exports") },
        { "a file in an existing folder", nullptr, path("exports/a.csv"), path("exports/a.csv") },
        { "a file in a missing folder", nullptr, path("gone/a.csv"), path("Documents/a.csv") },
        { "last folder for nothing", "exports", QString(), path("exports") },
        { "last folder for a bare name", "exports", QStringLiteral("a.xml"), path("exports/a.xml") },
        { "a removed last folder", "removed", QString(), path("Documents") },
        { "the caller's folder first", "exports", path("Documents/b.csv"), path("Documents/b.csv") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileDialogs::ForgetLastFolderForTesting();
        if (c.lastFolder)
            CFileDialogs::RememberFolder(path(c.lastFolder));
        // RememberFolder() was given "removed" although no such folder exists, so it is
        // StartPath() that must notice this and fall back to the documents.
        EXPECT_EQ(CFileDialogs::StartPath(c.suggested), c.expected);
    }
}

TEST_F(FileDialogsTest, AChosenFileMakesItsFolderTheLastOne)
{
    // The file itself is never created; its path is enough to make the folder the last one.
    CFileDialogs::RememberFile(path("exports/today.csv"));
    EXPECT_EQ(CFileDialogs::StartPath(QString()), path("exports"));
    // A cancelled chooser (an empty answer) keeps the last folder.
    CFileDialogs::RememberFile(QString());
    CFileDialogs::RememberFolder(QString());
    EXPECT_EQ(CFileDialogs::StartPath(QString()), path("exports"));
}

TEST_F(FileDialogsTest, WithoutADocumentsFolderTheHomeFolder)
{
    // Each test gets its own temporary home from SetUp(), so removing the folder here does not
    // affect the others.
    ASSERT_TRUE(QDir(path("Documents")).removeRecursively());
    EXPECT_EQ(CFileDialogs::StartPath(QStringLiteral("x.csv")), path("x.csv"));
}

} // namespace
