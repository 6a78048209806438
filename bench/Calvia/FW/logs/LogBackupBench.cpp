// A log backup of 100,000 records: written by the search page's writers and
// loaded by the backup viewer (XML, then CSV); against bare Qt doing the same
// elements or lines: QXmlStreamWriter and QXmlStreamReader collecting the
// texts, and a QTextStream write with a read split at ",".

#include <string>
#include <vector>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include "src/Calvia/FW/logs/CSVParser.h"
#include "src/Calvia/FW/logs/LoadLogFile.h"
#include "src/Calvia/FW/logs/LogModels.h"
#include "src/Calvia/FW/logs/LogWriteThread.h"

namespace {

// Times a round trip of the same records through a backup file, once with the client's writers and
// viewer and once with plain Qt classes, for XML and for CSV. The four benchmarks share one record
// list that is built at the first call of records(). Each works in its own temporary directory,
// writes the file anew in every round, closes it, reads it back and compares the number of rows or
// texts with what was written. A mismatch is reported as an error, so a partial load does not pass
// as a fast one.
constexpr int kRecords = 100000;

const std::vector<protocol::LogData>& records()
{
    // The lambda runs once, at the first call; later calls return the same vector.
    static const std::vector<protocol::LogData> logs = [] {
        std::vector<protocol::LogData> out;
        out.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            protocol::LogData d;
            // The minute stays between 10 and 59, so it has two digits without padding: record 49
            // gets 08:59 and record 50 gets 08:10 again.
            d.time = "2026-12-16 08:" + std::to_string(10 + i % 50) + ":00";
            d.userName = "user" + std::to_string(i % 7);
            // Every fifth record is a system log, and every third below is a live view start. The
            // two are chosen independently, so record 3 is an operation log with "Start Live
            // View".
            d.mainType = i % 5 ? "Operation Log" : "System Log";
            d.logType = i % 3 ? "Search Logs" : "Start Live View";
            d.deviceName = "Gate " + std::to_string(i % 40);
            d.deviceCategory = "1";
            d.groupName = "Group " + std::to_string(i % 9);
            d.elementName = "Gate ch" + std::to_string(i % 4);
            d.elementType = "1";
            // The only text that differs in every record. None of the fields set here holds a
            // comma, a quote or a markup character, so the bare CSV code can join and split
            // without escaping.
            d.detailInfo = "detail of record " + std::to_string(i);
            out.push_back(d);
        }
        return out;
    }();
    return logs;
}

QString q(const std::string& s)
{
    // Passing the length spares a search for the terminating zero. The cast is there because the
    // size parameter is an int.
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

void Viewer_XmlWriteAndLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.xml");
    for (auto _ : state) {
        if (!clientframework::CLogWriteThread::writeFile(path, records()))
            state.SkipWithError("write failed");
        // A new viewer in each round, so that no rows from the round before can count towards the
        // total. Its destruction is part of the timing.
        clientframework::CLoadLogFile viewer;
        if (!viewer.openPath(path) || viewer.model()->rowCount() != kRecords)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(Viewer_XmlWriteAndLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BareQt_XmlWriteAndRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.xml");
    // Matched by position with the texts array in the loop below; both hold ten entries and must
    // keep the same order.
    const char* const names[] = {"OperationTime", "UserName", "LogType", "LogDescription", "ServerName", "ServerType",
        "Detail", "GroupName", "ObjectName", "ObjectType"};
    for (auto _ : state) {
        {
            // The inner block ends the file's life before the reading starts, so the buffered data
            // is flushed and the file closed by then.
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            QXmlStreamWriter xml(&file);
            // The line breaks and indents reach the reader as text between the elements; it passes
            // over them because it acts on start elements only.
            xml.setAutoFormatting(true);
            xml.setAutoFormattingIndent(4);
            xml.writeStartDocument();
            xml.writeStartElement("LogTypes");
            xml.writeStartElement("OperationLog");
            xml.writeStartElement("Logs");
            for (const protocol::LogData& d : records()) {
                // detailInfo is used twice, for LogDescription and for Detail. mainType has no
                // element here.
                const std::string* texts[] = {&d.time, &d.userName, &d.logType, &d.detailInfo, &d.deviceName,
                    &d.deviceCategory, &d.detailInfo, &d.groupName, &d.elementName, &d.elementType};
                xml.writeStartElement("Log");
                for (int i = 0; i < 10; ++i)
                    xml.writeTextElement(QLatin1String(names[i]), q(*texts[i]));
                // The tag stays open until something else is written, so its attributes must
                // follow directly.
                xml.writeEmptyElement("Operation");
                xml.writeAttribute("ClipFileID", q(d.videoFileGUID));
                xml.writeAttribute("CaptureID", q(d.pictureFileGUID));
                xml.writeEndElement();
            }
            // Also closes the three elements still open: Logs, OperationLog and LogTypes.
            xml.writeEndDocument();
        }
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&file);
        std::vector<QString> texts;
        texts.reserve(kRecords * 10);
        // The containers are left out because readElementText reports an error on an element with
        // children, and Operation because it carries no text. A parse error ends the loop early
        // and shows up in the count below.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() != QLatin1String("Log") &&
                xml.name() != QLatin1String("Operation") && xml.name() != QLatin1String("Logs") &&
                xml.name() != QLatin1String("LogTypes") && xml.name() != QLatin1String("OperationLog"))
                texts.push_back(xml.readElementText());
        benchmark::DoNotOptimize(texts.data());
        // Ten texts for each record, so 1,000,000 in all.
        if (texts.size() != static_cast<std::size_t>(kRecords) * 10)
            state.SkipWithError("read failed");
    }
}
BENCHMARK(BareQt_XmlWriteAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void Viewer_CsvWriteAndLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.csv");
    for (auto _ : state) {
        clientframework::CCSVParser parser;
        parser.openFile(path);
        parser.appendLogs(records());
        parser.writeFile();
        // Closed before the viewer opens the same path.
        parser.closeFile();
        clientframework::CLoadLogFile viewer;
        if (!viewer.openPath(path) || viewer.model()->rowCount() != kRecords)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(Viewer_CsvWriteAndLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BareQt_CsvWriteAndSplit(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.csv");
    for (auto _ : state) {
        {
            // The stream is declared after the file and so destroyed first, which flushes its
            // buffer while the file is still open.
            QFile file(path);
            file.open(QIODevice::WriteOnly | QIODevice::Text);
            QTextStream out(&file);
            // Set on the writing and the reading stream alike, so both sides use the same encoding
            // whatever the system's default is.
            out.setCodec("UTF-8");
            for (const protocol::LogData& d : records()) {
                // Gives eleven fields in a line. The last one holds both file ids, as no comma
                // stands between them.
                out << q(d.time) << ',' << q(d.userName) << ',' << q(d.mainType) << ',' << q(d.logType) << ','
                    << q(d.deviceName) << ',' << q(d.deviceCategory) << ',' << q(d.detailInfo) << ','
                    << q(d.groupName) << ',' << q(d.elementName) << ',' << q(d.elementType) << ",ClipFileID#"
                    << q(d.videoFileGUID) << "CaptureID#" << q(d.pictureFileGUID) << '\n';
            }
        }
        QFile file(path);
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        QTextStream in(&file);
        in.setCodec("UTF-8");
        std::vector<QStringList> rows;
        rows.reserve(kRecords);
        QString line;
        // Reuses one string for the lines; split then makes a new list of eleven fields for each.
        while (in.readLineInto(&line))
            rows.push_back(line.split(QLatin1Char(',')));
        benchmark::DoNotOptimize(rows.data());
        if (rows.size() != static_cast<std::size_t>(kRecords))
            state.SkipWithError("read failed");
    }
}
BENCHMARK(BareQt_CsvWriteAndSplit)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
