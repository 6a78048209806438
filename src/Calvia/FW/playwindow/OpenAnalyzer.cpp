/*
 * Starts the external analysis program for one file, after checking that it is installed and that
 * its help text names the options used here. OpenFile runs the program with --help, gathers what
 * it prints and hands that to OnProbeFinished, which starts the program for real if the text
 * passes. The base folder, time-outs and starter are file-level variables shared by all instances,
 * so a test's override stays in force until it is reset.
 */
#include "src/Calvia/FW/playwindow/OpenAnalyzer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "platform/Base/Singleton.h"
#include "platform/Glimmet/WarningDlg.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Quarrin/ConfigMgr.h"

namespace clientframework {
namespace {

constexpr int kDefaultProbeMs = 30000;

QString g_baseFolder;
int g_startTimeoutMs = kDefaultProbeMs;
int g_answerTimeoutMs = kDefaultProbeMs;
OpenAnalyzer::Starter g_starter;

// Drops the last path part: "/opt/client/bin" gives "/opt/client". A trailing slash counts as the
// last part, so "/a/b/" gives "/a/b"; a path without a slash comes back whole.
QString CutLast(const QString& path)
{
    const int at = path.lastIndexOf(QLatin1Char('/'));
    return at < 0 ? path : path.left(at);
}

} // namespace

// Both callbacks capture this, so a copy handed out by the getters must not be called after this
// object is gone.
OpenAnalyzer::OpenAnalyzer(QObject* parent)
    : QObject(parent)
    , m_openCapture([this](const QString& path) { OpenFile(path); })
    , m_openRecording([this](const QString& path) { OpenFile(path); })
{
}

OpenAnalyzer::~OpenAnalyzer() = default;

void OpenAnalyzer::SetBaseFolderForTesting(const QString& folder)
{
    g_baseFolder = folder;
}

void OpenAnalyzer::SetProbeTimeoutsForTesting(int startMs, int answerMs)
{
    // Zero or a negative value restores the default of 30,000 ms.
    g_startTimeoutMs = startMs > 0 ? startMs : kDefaultProbeMs;
    g_answerTimeoutMs = answerMs > 0 ? answerMs : kDefaultProbeMs;
}

void OpenAnalyzer::SetStarterForTesting(Starter starter)
{
    g_starter = std::move(starter);
}

QString OpenAnalyzer::ProgramPath()
{
    const QString base = g_baseFolder.isEmpty() ? CutLast(QCoreApplication::applicationDirPath()) : g_baseFolder;
    return base + QDir::separator() + QStringLiteral("Analyzer Tool") + QDir::separator()
        + QStringLiteral("Varnok Analyzer");
}

QStringList OpenAnalyzer::Arguments(const QString& filePath)
{
    const QString root = QString::fromUtf8(Base::CSingleton<harrowin::CUserDataPath>::Instance().rootPath().c_str());
    // The -H value is the user-data root with its last two parts cut off.
    QStringList arguments { QStringLiteral("-t"), QStringLiteral("-F"), filePath, QStringLiteral("-H"),
        CutLast(CutLast(root)), QStringLiteral("--UT"), QStringLiteral("0"), QStringLiteral("--UD"),
        QStringLiteral("0"), QStringLiteral("--openFrom"), QStringLiteral("atelon") };
    switch (Base::CSingleton<quarrin::CConfigMgr>::Instance().languageId()) {
    case 0:
        arguments << QStringLiteral("-L") << QStringLiteral("31") << QStringLiteral("-S") << QStringLiteral("0");
        break;
    case 1:
        arguments << QStringLiteral("-L") << QStringLiteral("25") << QStringLiteral("-S") << QStringLiteral("5");
        break;
    default:
        break;
    }
    return arguments;
}

void OpenAnalyzer::OpenFile(const QString& filePath)
{
    const QString program = ProgramPath();
    qDebug() << "helpProcess qstrExePath =" << program;
    if (!QFileInfo::exists(program)) {
        Glimmet::CWarningDlg::ShowMessageInfo(
            tr("Hint"), tr("VarnokAnalyzerisnotinstalledMsg"), nullptr, Glimmet::CWarningDlg::getPixmap(3));
        return;
    }
    QProcess process;
    QString output;
    bool answered = false;
    // The handler writes to the locals by reference, and output and answered are destroyed before
    // process; the close() below therefore has to end the process while they still exist.
    connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
        [&](int, QProcess::ExitStatus) {
            output += QString::fromLocal8Bit(process.readAllStandardOutput());
            answered = true;
        });
    process.start(program, { QStringLiteral("--help") }, QIODevice::ReadWrite);
    // A failed wait is only logged here; if no output was gathered, OnProbeFinished gives up.
    if (!process.waitForStarted(g_startTimeoutMs)) {
        qDebug() << "helpProcess waitForStarted false " << process.error();
    } else if (!process.waitForReadyRead(g_answerTimeoutMs)) {
        qDebug() << "helpProcess waitForReadyRead false " << process.error();
    }
    // What arrived before the close counts: the close ends a program that
    // still runs, and its end is delivered during the close.
    output += QString::fromLocal8Bit(process.readAllStandardOutput());
    process.close();
    if (!answered) {
        output += QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    OnProbeFinished(output, filePath, program);
}

void OpenAnalyzer::OnProbeFinished(const QString& output, const QString& filePath, const QString& program)
{
    // Both option names must occur in the help text, upper and lower case told apart.
    if (output.isEmpty() || !output.contains(QLatin1String("-t")) || !output.contains(QLatin1String("-F"))) {
        qDebug() << "helpProcess error qstrResul =" << output;
        return;
    }
    const QStringList arguments = Arguments(filePath);
    if (g_starter) {
        g_starter(program, arguments);
    } else {
        QProcess::startDetached(program, arguments);
    }
}

} // namespace clientframework
