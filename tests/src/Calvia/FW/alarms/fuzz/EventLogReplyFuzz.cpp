// Feeds arbitrary bytes to the device event log search's reply reader and
// to the CSV cell writer of its export:
//  - the bytes as a device reply read by the event-search wrapper, then
//    turned into rows as the search does (readEventLogReply), at a position
//    taken from the first bytes: the row cap, the count of the reply's items
//    and the next position must hold;
//  - the bytes as cells (split at NUL) guarded and quoted as the export
//    writes them, joined with ","; a strict RFC 4180 reader in this file must
//    read the line back into exactly those cells, and no guarded cell may
//    start like a formula.
// A broken rule traps.

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/Base/CSVConvert.h"
#include "platform/Quarrin/EventKeldaProtoWraper.h"
#include "src/Calvia/FW/alarms/EventLogReply.h"
#include "src/Calvia/FW/logs/CSVParser.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// One record of RFC 4180 (no line break outside quotes, as one line is one
// record here): fields separated by ","; a quoted field is "..." with ""
// for a quote and nothing after its closing quote but "," or the end; an
// unquoted field holds no quote, CR or LF. False when the text breaks a rule.
bool readRecord(const std::string& text, std::vector<std::string>& fields)
{
    fields.clear();
    std::size_t i = 0;
    for (;;) {
        std::string field;
        if (i < text.size() && text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= text.size())
                    return false; // unclosed quote
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            if (i < text.size() && text[i] != ',')
                return false; // text after the closing quote
        } else {
            while (i < text.size() && text[i] != ',') {
                const char c = text[i];
                if (c == '"' || c == '\r' || c == '\n')
                    return false;
                field += c;
                ++i;
            }
        }
        fields.push_back(field);
        if (i >= text.size())
            return true;
        ++i; // the ","
    }
}

void fuzzReply(const std::uint8_t* data, std::size_t size)
{
    int position = 0;
    if (size >= 4) {
        std::memcpy(&position, data, 4);
        if (position < 0)
            position = -(position + 1);
    }
    quarrin::EventKeldaProtoWraper reply;
    if (!reply.setReply(std::string(reinterpret_cast<const char*>(data), size)))
        return;
    static const clientframework::EventNameTable classes = clientframework::eventLogClassNames();
    static const clientframework::EventNameTable types = clientframework::eventLogTypeNames();
    clientframework::EventSearchCondition condition;
    condition.cameraName = "cam";
    // Twice: from empty and from rows just below the cap (one list kept
    // between inputs, cut back to its rows before the call).
    static std::vector<::EventLogRecord> nearlyFull(clientframework::kMaxEventLogRows - 1);
    for (std::size_t already : { std::size_t(0), std::size_t(clientframework::kMaxEventLogRows - 1) }) {
        std::vector<::EventLogRecord> empty;
        std::vector<::EventLogRecord>& rows = already ? nearlyFull : empty;
        rows.resize(already);
        const clientframework::EventLogReplyOutcome o
            = clientframework::readEventLogReply(reply, position, condition, classes, types, rows);
        check(rows.size() <= static_cast<std::size_t>(clientframework::kMaxEventLogRows));
        check(rows.size() == already + static_cast<std::size_t>(o.rowsAdded));
        check(o.rowsAdded <= reply.get_indexCnt("matchList/searchMatchItem"));
        check(o.rowsAdded <= clientframework::kEventLogResultsPerReply || !o.more);
        if (o.more) {
            check(o.rowsAdded > 0);
            check(o.nextPosition > position);
            check(o.nextPosition - position <= clientframework::kEventLogResultsPerReply);
        }
        for (std::size_t i = already; i < rows.size(); ++i)
            check(rows[i].objectName == "cam");
    }
}

void fuzzCells(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += static_cast<char>(data[i]);
        }
    }
    cells.push_back(cell);
    std::string line;
    std::vector<std::string> written;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const QString guarded = clientframework::CCSVParser::textCell(
            QString::fromUtf8(cells[i].data(), static_cast<int>(cells[i].size())));
        const std::string text = guarded.toUtf8().toStdString();
        if (!text.empty()) {
            const char c = text[0];
            check(c != '=' && c != '+' && c != '-' && c != '@');
        }
        written.push_back(text);
        if (i)
            line += ',';
        line += Base::CSVConvert::QuoteCell(text);
    }
    std::vector<std::string> read;
    check(readRecord(line, read));
    check(read == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialised = (xmlInitParser(), true);
    (void)initialised;
    fuzzReply(data, size);
    fuzzCells(data, size);
    return 0;
}
