#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"

class QAbstractItemModel;
class QWidget;

namespace mini {
namespace csv {
class ofstream;
class ifstream;
} // namespace csv
} // namespace mini

namespace clientframework {

// Buffers the rows of a CSV file (a log backup, or the rows of a table's
// model) and writes them in one go. A cell holding ",", a double quote, CR
// or LF is quoted, its quotes doubled; other cells are written as they are.
// One file per open, fill, write, close.
class CCSVParser final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CCSVParser)

public:
    explicit CCSVParser(QWidget* parent = nullptr);
    ~CCSVParser() override;

    // False for an empty path or a file that does not open; an existing
    // file is truncated.
    bool openFile(const QString& path);
    void appendRow(const QStringList& cells);
    // A title row and the header row once per file, then one row a record.
    void appendLogs(const std::vector<protocol::LogData>& logs);
    // The model's header and rows; without `title` column 0 is left out and
    // no title row is written.
    void appendModel(const QAbstractItemModel* model, bool title);
    // Writes the buffer on this thread and empties it.
    bool writeFile();
    // Writes on the global thread pool behind a wait dialog.
    void writeFileWithWait();
    // Writes the buffer and keeps it; any thread.
    bool exportRows();
    void closeFile();

    const std::vector<std::string>& rows() const { return m_rows; }

    // A text cell that came from a device, the service or a user: one that
    // starts with "=", "+", "-" or "@" gets a "'" in front, so that a
    // spreadsheet shows it as text instead of running it as a formula.
    // Numbers and times are written as they are and never go through here.
    static QString textCell(const QString& text);

signals:
    void signalWriteOver(int result);

private:
    std::vector<std::string> m_rows;
    std::string m_path;
    bool m_bTitle = false;
    QWidget* m_pParent = nullptr;
    std::unique_ptr<mini::csv::ofstream> m_pStream;
};

// Reads a CSV log backup back, one cell list per record.
class CCSVLogController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CCSVLogController)

public:
    explicit CCSVLogController(QObject* owner = nullptr);
    ~CCSVLogController() override;

    bool readFile(std::vector<QStringList>& lines, const QString& path);
    QString errorText() const { return m_errorText; }

    // The cells of one record (quotes honoured).
    static QStringList splitRecord(const std::string& record);

private:
    QString m_errorText;
    std::unique_ptr<mini::csv::ifstream> m_pStream;
};

} // namespace clientframework
