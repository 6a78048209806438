// A stand-in for the external player in end-to-end runs: a window of its own
// (Qt publishes the process id on it as _NET_WM_PID) that writes the
// arguments it was started with, one per line, to the file named by
// ATELON_STUB_PLAYER_ARGS (else "<program>.args"), and runs until it is
// ended (SIGTERM ends it as any program).

#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString log = qEnvironmentVariable("ATELON_STUB_PLAYER_ARGS");
    if (log.isEmpty())
        log = QCoreApplication::applicationFilePath() + QStringLiteral(".args");
    QFile file(log);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        QTextStream out(&file);
        out.setCodec("UTF-8");
        const QStringList arguments = QCoreApplication::arguments();
        out << "pid " << QCoreApplication::applicationPid() << '\n';
        for (int i = 1; i < arguments.size(); ++i)
            out << arguments.at(i) << '\n';
    }
    file.close();
    QLabel window(QStringLiteral("Stub player %1").arg(QCoreApplication::applicationPid()));
    window.setAlignment(Qt::AlignCenter);
    window.setWindowTitle(QStringLiteral("Stub player"));
    window.resize(320, 240);
    window.show();
    return app.exec();
}
