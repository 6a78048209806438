#pragma once

#include <string>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QThread>

#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"

class QIODevice;

namespace clientframework {

// Writes a log backup as XML on its own thread. The file is replaced only
// when the whole document was written: it goes through a QSaveFile, so that
// a failed write (or a killed process) leaves an earlier file of that name
// as it was.
class CLogWriteThread final : public QThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLogWriteThread)

public:
    CLogWriteThread();
    // Waits until the run has ended.
    ~CLogWriteThread() override;

    void setFilePath(const QString& path) { m_path = path; }
    void setLogs(std::vector<protocol::LogData> logs) { m_logs = std::move(logs); }

    // The document into `device` (open for writing). Records of another main
    // type than the two log sections are left out and counted in `skipped`.
    // False on a write error of the device.
    static bool writeDocument(QIODevice& device, const std::vector<protocol::LogData>& logs,
                              std::size_t* skipped = nullptr);
    // The whole file, as the thread writes it; true when it was replaced.
    static bool writeFile(const QString& path, const std::vector<protocol::LogData>& logs);

    // The main-type texts of the two sections, as the service writes them.
    static bool isSystemLog(const std::string& mainType);
    static bool isOperationLog(const std::string& mainType);

signals:
    // 1: the file was written; 0: it was not (and an earlier one is kept).
    void signalSendWriteOver(int result);

protected:
    void run() override;

private:
    QString m_path;
    std::vector<protocol::LogData> m_logs;
};

} // namespace clientframework
