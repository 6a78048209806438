// A save of the restore file that is killed at any moment leaves the old
// file or the new one. The test runs this program again as a child that
// saves in a loop and kills it with SIGKILL at random moments.

#include <csignal>
#include <iostream>
#include <random>

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "tests/src/Calvia/FW/shell/RestoreTestSupport.h"

using clientframework::CClientRestoreManager;

namespace {

const char* const kSaverPathVariable = "SHELL_RESTORE_SAVER_FILE";
// Enough tabs that one save takes a while and a kill lands inside it.
constexpr int kTabs = 300;
constexpr int kKills = 100;

QString tabName(int generation, int i)
{
    return QStringLiteral("Frame%1_%2").arg(generation).arg(i);
}

// One of the two contents the saver alternates between: every tab named
// after the generation (0 or 1).
int generationOf(const CClientRestoreManager& manager)
{
    if (!manager.isLoaded() || manager.recordCount() != 1)
        return -1;
    auto& reader = const_cast<CClientRestoreManager&>(manager);
    const auto* r = reader.record(0);
    if (!r || r->m_listFrames.size() != kTabs)
        return -1;
    const int generation = r->m_listFrames.first().first == tabName(0, 0) ? 0 : 1;
    for (int i = 0; i < kTabs; ++i) {
        if (r->m_listFrames.at(i).first != tabName(generation, i))
            return -1;
    }
    return generation;
}

} // namespace

// The child's side: saves the two contents in turn until it is killed.
TEST(RestoreFileSaver, SavesUntilKilled)
{
    const QString path = qEnvironmentVariable(kSaverPathVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "runs as the child of RestoreFileKill only";
    // Two registries over the same file, filled once, so that the loop
    // spends its time in the saves themselves.
    QWidget window;
    QObject frame;
    CClientRestoreManager generations[2] = {CClientRestoreManager(path), CClientRestoreManager(path)};
    for (int generation = 0; generation < 2; ++generation) {
        generations[generation].registerFrame(&frame, &window, 0);
        for (int i = 0; i < kTabs; ++i)
            generations[generation].addEntry(&frame, i, tabName(generation, i), QString());
    }
    generations[0].save();
    fputs("saving\n", stdout);
    fflush(stdout);
    for (unsigned round = 1;; ++round)
        generations[round % 2].save();
}

TEST(RestoreFileKill, KilledSavesLeaveAWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ClientRestore.xml"));
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delayMs(0, 60);
    int seen[2] = {0, 0};
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSaverPathVariable), path);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=RestoreFileSaver.SavesUntilKilled")});
        ASSERT_TRUE(child.waitForStarted(10000));
        // The first save is whole before any kill: from then on the file
        // must always parse.
        bool saving = false;
        while (!saving) {
            while (!saving && child.canReadLine())
                saving = child.readLine().trimmed() == "saving";
            if (!saving) {
                ASSERT_TRUE(child.waitForReadyRead(20000)) << "the saver never saved";
            }
        }
        QThread::msleep(static_cast<unsigned long>(delayMs(random)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));

        CClientRestoreManager reader(path);
        const int generation = generationOf(reader);
        ASSERT_NE(generation, -1) << "kill " << kill << " left a cut or mixed file";
        ++seen[generation];
    }
    std::cout << "old/new contents seen after " << kKills << " kills: " << seen[0] << "/" << seen[1] << std::endl;
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}
