// Starting a program detached with a working folder: the program runs in
// that folder; a missing program is reported; the path is never handed to a
// shell.

#include <string>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "platform/os/StartDetached.h"

namespace {

// Waits until the file exists and is not empty, or the time is up.
bool waitForFile(const QString& path, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (QFile(path).size() > 0)
            return true;
        QThread::msleep(20);
    }
    return false;
}

bool writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n" + body);
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(StartDetached, TheProgramRunsInTheGivenFolder)
{
    QTemporaryDir programDir;
    QTemporaryDir workDir;
    ASSERT_TRUE(programDir.isValid() && workDir.isValid());
    // A folder name with a blank and a quote: passed as it is, not parsed.
    const QString program = programDir.filePath("it's a program");
    ASSERT_TRUE(writeScript(program, "pwd > where.txt\n"));
    ASSERT_TRUE(os::StartDetached(program.toStdString(), workDir.path().toStdString()));
    const QString out = workDir.filePath("where.txt");
    ASSERT_TRUE(waitForFile(out, 10000));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QDir(QString::fromUtf8(file.readAll()).trimmed()).canonicalPath(), QDir(workDir.path()).canonicalPath());
    EXPECT_FALSE(QFile::exists(programDir.filePath("where.txt")));
}

TEST(StartDetached, AMissingProgramIsReported)
{
    QTemporaryDir workDir;
    EXPECT_FALSE(os::StartDetached(workDir.filePath("no-such-program").toStdString(), workDir.path().toStdString()));
    EXPECT_FALSE(os::StartDetached(std::string(), workDir.path().toStdString()));
}

} // namespace
