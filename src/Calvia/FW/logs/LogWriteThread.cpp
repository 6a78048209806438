/*
 * Sorts log records by main type into an operation and a system section and writes them as one
 * indented XML document. writeFile puts the document through a QSaveFile and commits it only when
 * all of it was written; run does this on the worker thread and reports the outcome with one
 * signal. The path and the records are plain members without a lock, so they have to be set before
 * the thread starts and left alone while it runs.
 */
#include "src/Calvia/FW/logs/LogWriteThread.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamWriter>

#include <easylogging++.h>

namespace clientframework {

namespace {

// The service's two spellings of each section's main type, UTF-8.
const char* const kSystemLog[] = {"System Log", "\xE7\xB3\xBB\xE7\xBB\x9F\xE6\x97\xA5\xE5\xBF\x97"};
const char* const kOperationLog[] = {"Operation Log", "\xE6\x93\x8D\xE4\xBD\x9C\xE6\x97\xA5\xE5\xBF\x97"};

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The record's texts as they are: its log type in "LogType", its detail in
// both "LogDescription" and "Detail". The main type is not written; the
// section element stands for it.
void writeLog(QXmlStreamWriter& xml, const protocol::LogData& log)
{
    xml.writeStartElement(QStringLiteral("Log"));
    xml.writeTextElement(QStringLiteral("OperationTime"), fromUtf8(log.time));
    xml.writeTextElement(QStringLiteral("UserName"), fromUtf8(log.userName));
    xml.writeTextElement(QStringLiteral("LogType"), fromUtf8(log.logType));
    xml.writeTextElement(QStringLiteral("LogDescription"), fromUtf8(log.detailInfo));
    xml.writeTextElement(QStringLiteral("ServerName"), fromUtf8(log.deviceName));
    xml.writeTextElement(QStringLiteral("ServerType"), fromUtf8(log.deviceCategory));
    xml.writeTextElement(QStringLiteral("Detail"), fromUtf8(log.detailInfo));
    xml.writeTextElement(QStringLiteral("GroupName"), fromUtf8(log.groupName));
    xml.writeTextElement(QStringLiteral("ObjectName"), fromUtf8(log.elementName));
    xml.writeTextElement(QStringLiteral("ObjectType"), fromUtf8(log.elementType));
    xml.writeEmptyElement(QStringLiteral("Operation"));
    // Attributes attach to the element written last, so both must follow writeEmptyElement
    // directly. That element closes itself; the end element below closes "Log".
    xml.writeAttribute(QStringLiteral("ClipFileID"), fromUtf8(log.videoFileGUID));
    xml.writeAttribute(QStringLiteral("CaptureID"), fromUtf8(log.pictureFileGUID));
    xml.writeEndElement();
}

void writeSection(QXmlStreamWriter& xml, const QString& name, const std::vector<const protocol::LogData*>& logs)
{
    xml.writeStartElement(name);
    // A section without records still appears, with an empty "Logs" element, so the document has
    // the same outline whatever was logged.
    if (logs.empty()) {
        xml.writeEmptyElement(QStringLiteral("Logs"));
    } else {
        xml.writeStartElement(QStringLiteral("Logs"));
        for (const protocol::LogData* log : logs)
            writeLog(xml, *log);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

CLogWriteThread::CLogWriteThread() = default;

CLogWriteThread::~CLogWriteThread()
{
    // run reads m_path and m_logs, so they must outlive it, and a QThread must not be destroyed
    // while it runs. For a thread that was never started, wait returns at once.
    wait();
}

bool CLogWriteThread::isSystemLog(const std::string& mainType)
{
    // The bytes are compared exactly: "System log" with a small l is not a system log, and its
    // record would be left out of the document.
    return mainType == kSystemLog[0] || mainType == kSystemLog[1];
}

bool CLogWriteThread::isOperationLog(const std::string& mainType)
{
    return mainType == kOperationLog[0] || mainType == kOperationLog[1];
}

bool CLogWriteThread::writeDocument(QIODevice& device, const std::vector<protocol::LogData>& logs,
    std::size_t* skipped)
{
    // The lists hold pointers into `logs` instead of copies, valid because the vector does not
    // change during the call. Within a section the records keep their incoming order.
    std::vector<const protocol::LogData*> operation;
    std::vector<const protocol::LogData*> system;
    std::size_t others = 0;
    for (const protocol::LogData& log : logs) {
        if (isOperationLog(log.mainType))
            operation.push_back(&log);
        else if (isSystemLog(log.mainType))
            system.push_back(&log);
        else
            ++others;
    }
    if (skipped)
        *skipped = others;
    QXmlStreamWriter xml(&device);
    // The codec is set before the document starts, because the XML declaration names it.
    xml.setCodec("UTF-8");
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("LogTypes"));
    xml.writeEmptyElement(QStringLiteral("AlarmLog"));
    writeSection(xml, QStringLiteral("OperationLog"), operation);
    writeSection(xml, QStringLiteral("SystemLog"), system);
    xml.writeEndElement();
    // The writer keeps its first error and ignores later writes, so one check at the end covers
    // the whole document.
    return !xml.hasError();
}

bool CLogWriteThread::writeFile(const QString& path, const std::vector<protocol::LogData>& logs)
{
    // A file marked read-only is not replaced, also for a user (such as
    // root) whom the system would let write it.
    const QFileInfo target(path);
    // This tests the owner's write bit of the file, not whether the process could write. A
    // directory is left for open() to refuse.
    const bool readOnly = target.exists() && !target.isDir() && !(target.permissions() & QFileDevice::WriteOwner);
    QSaveFile file(path);
    if (readOnly || !file.open(QIODevice::WriteOnly)) {
        LOG(DEBUG) << "Error: cannot write file";
        return false;
    }
    std::size_t skipped = 0;
    const bool written = writeDocument(file, logs, &skipped);
    if (skipped != 0)
        LOG(WARNING) << "Log backup: " << skipped << " record(s) of an unknown main type left out.";
    // commit() is skipped after a failed write, and cancelWriting then drops the temporary file.
    // Records left out do not count as a failure.
    if (!written || !file.commit()) {
        LOG(WARNING) << "Error: cannot write file. " << file.errorString().toStdString();
        file.cancelWriting();
        return false;
    }
    return true;
}

void CLogWriteThread::run()
{
    // The signal is emitted from the worker thread, so a receiver living in another thread gets it
    // through its event loop.
    emit signalSendWriteOver(writeFile(m_path, m_logs) ? 1 : 0);
}

} // namespace clientframework
