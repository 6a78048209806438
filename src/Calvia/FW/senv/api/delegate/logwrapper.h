#pragma once

#include <cstddef>
#include <string>

#include <QObject>
#include <QString>
#include <QtGlobal>

class QThread;
class QMessageLogContext;

namespace clientframework {

// The log object lives on the log thread; lines emitted from other threads
// are queued to it and written there in the order each thread emitted them.
class LogObject final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogObject)

public:
    LogObject();
    ~LogObject() override;

signals:
    void signalLoginfo(int type, QString qstrLogInfo);

public slots:
    void onLoginfo(int type, QString qstrLogInfo);
};

// The bridge from Qt's message functions to the log files.
class EasyLog {
public:
    // Qt message handler: formats the line and hands it to the log thread,
    // or writes it on the calling thread while there is no log object.
    // Fatal messages are always written at once and flushed, since the
    // process ends when the handler returns.
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg);
    // Starts the log thread with the scheduling of the thread that starts it.
    // Not below it: a log thread at idle priority gets next to no processor
    // on a busy machine, and its lines pile up in memory and reach the file
    // minutes late, or never when the process is killed.
    static void startLogThread(QThread* logThread);
    // Creates the log object on the (started) log thread; it is deleted when
    // the thread finishes.
    static void createLogObject(QThread* logThread);
    // Configures the logging library from the given configuration file.
    static void initLog(const std::string& confPath);
    // Writes a finished line on the calling thread.
    static void logOnLogThreadExit(int type, const QString& qstrLogInfo);
    // Keeps the content of a full log file as "<file>.<n>" before the
    // library truncates it.
    static void preRollOutCallback(const char* fileName, std::size_t size);

    // The line for a message, as the handler hands it on.
    static QString formatLine(QtMsgType type, const QMessageLogContext& context, const QString& msg);
};

} // namespace clientframework
