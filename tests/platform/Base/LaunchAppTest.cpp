// Starting a program detached: the program and its arguments reach the new
// process as they are, also with blanks and shell characters in them.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "platform/Base/LaunchApp.h"

namespace {

// Writes a script that records its arguments, one a line, into `record`.
bool writeRecorder(const QString& path, const QString& record)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    // The script writes to a '.part' file and renames it at the end, because the reader takes the
    // record as soon as it can be opened and could otherwise see half a list. "$@" in quotes keeps
    // each argument whole, blanks included.
    script.write(QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\nmv '%1.part' '%1'\n")
                     .arg(record)
                     .toUtf8());
    script.close();
    return script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The program runs detached, so there is no process to wait for; this polls every 20 ms for up to
// 10 s instead. The text returned on failure cannot equal an expected record.
QString waitForFile(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
        QThread::msleep(20);
    }
    return "<not started>";
}

TEST(LaunchAppTest, ProgramAndArgumentsArriveUnjoinedAndUnquoted)
{
    QTemporaryDir root;
    // A shell would split this path at the blank and run what follows the semicolon as a second
    // command.
    const QString folder = root.filePath("Program Files; echo x/Player");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString record = root.filePath("args.txt");
    ASSERT_TRUE(writeRecorder(folder + "/Player", record));

    ASSERT_TRUE(Base::ProcessUtil::LaunchApp(folder + "/Player", {"1", "two words", "$HOME"}));
    EXPECT_EQ(waitForFile(record), QString("1\ntwo words\n$HOME\n"));
}

TEST(LaunchAppTest, AMissingProgramFailsAndAReplacementSeesTheCall)
{
    QTemporaryDir root;
    EXPECT_FALSE(Base::ProcessUtil::LaunchApp(root.filePath("no such program"), {"1"}));
    EXPECT_FALSE(Base::ProcessUtil::LaunchApp(QString(), {}));

    QString program;
    QStringList arguments;
    // The replacement refers to the two locals above, so it has to be removed before they go out
    // of scope. The check between uses EXPECT, which lets the removal run even when it fails.
    Base::ProcessUtil::SetLaunchAppForTesting([&](const QString& p, const QStringList& a) {
        program = p;
        arguments = a;
        return true;
    });
    EXPECT_TRUE(Base::ProcessUtil::LaunchApp("/opt/a b/Player", {"0"}));
    Base::ProcessUtil::SetLaunchAppForTesting({});
    EXPECT_EQ(program, QString("/opt/a b/Player"));
    EXPECT_EQ(arguments, QStringList{"0"});
}

} // namespace
