#pragma once

// Reading log backups into table rows, without widgets: the XML of the
// search page's writer and the cell lists of its CSV file. Each text that
// lands in columns 1 to 8 is collected for that column's value list.

#include <map>
#include <string>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>

class QIODevice;

namespace Glimmet {
class CTreeViewItem;
} // namespace Glimmet

namespace clientframework {

class CLogBackupReader final {
public:
    enum Result : int {
        kRead = 0,
        // A field element before the first record.
        kFieldBeforeRecord,
        // Not well-formed (or cut short).
        kMalformed,
    };

    // The texts of column 2 for the two sections.
    CLogBackupReader(QString systemLogText, QString operationLogText);
    ~CLogBackupReader();
    CLogBackupReader(const CLogBackupReader&) = delete;
    CLogBackupReader& operator=(const CLogBackupReader&) = delete;

    // Whether any element names a log section (the file is a log backup).
    static bool isLogXml(QIODevice& device);
    Result readXml(QIODevice& device);
    // Every line after the title and header rows becomes a row.
    void readCsv(const std::vector<QStringList>& lines);

    // The rows read; the caller takes them over (they are no longer held).
    QList<Glimmet::CTreeViewItem*> takeRows();
    // Columns 1 to 8: the sorted distinct texts (by their UTF-8 bytes).
    std::map<int, QStringList> valueLists() const;
    QString errorText() const { return m_error; }

private:
    void clear();
    void collect(int column, const QString& text);

    QString m_systemText;
    QString m_operationText;
    QList<Glimmet::CTreeViewItem*> m_rows;
    std::map<int, QSet<QString>> m_collected;
    QString m_error;
};

} // namespace clientframework
