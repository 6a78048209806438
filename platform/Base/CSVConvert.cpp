/*
 * Moves whole CSV records between files and strings, and converts single cells to and from their
 * quoted form. Export writes records as they are, so cells need to pass through QuoteCell before
 * they are joined. Import finds where records end but leaves their quotes in place; SplitRecord
 * then removes them. The quote and delimiter must be the same at each step, or records are cut in
 * the wrong places. No state is kept between calls apart from the position and flags of the
 * caller's stream.
 */
#include "platform/Base/CSVConvert.h"

#include "platform/Base/MiniCsv.h"

#include <algorithm>

namespace Base {
namespace CSVConvert {

bool CSVExport(mini::csv::ofstream& out, const std::vector<std::string>& lines)
{
    if (!out.is_open())
        return false;
    std::ofstream& file = out.stream();
    for (const std::string& line : lines) {
        file.write(line.data(), static_cast<std::streamsize>(line.size()));
        file.put('\n');
        // Stops at the first failed write; the lines before it may already be in the file.
        if (!file)
            return false;
    }
    // Buffered data can still fail to reach the file, so the result is taken after the flush.
    file.flush();
    return static_cast<bool>(file);
}

bool CSVImport(mini::csv::ifstream& in, std::vector<std::string>& lines)
{
    // Cleared before the open check, so a failed import leaves no old records behind.
    lines.clear();
    if (!in.is_open())
        return false;
    std::ifstream& file = in.stream();
    // Earlier reading may have left the end-of-file or fail flag set, and seekg does nothing on a
    // failed stream.
    file.clear();
    file.seekg(in.has_bom() ? 3 : 0);
    const char quote = in.get_quote();
    const char delimiter = in.get_delimiter();
    std::string record;
    std::string line;
    // The same reading of quotes as SplitRecord: only a cell that starts
    // with a quote is quoted, so an old unquoted cell holding a quote does
    // not join lines.
    bool inQuotes = false;
    bool cellStart = true;
    bool open = false;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (open) {
            record += '\n';
            record += line;
        } else {
            // A swap avoids copying the text; line is overwritten by the next getline.
            record.swap(line);
        }
        // While a record is open, its earlier lines are already scanned and inQuotes carries their
        // result, so just the new line is read.
        const std::string& text = open ? line : record;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (inQuotes) {
                if (c == quote) {
                    if (i + 1 < text.size() && text[i + 1] == quote)
                        ++i;
                    else
                        inQuotes = false;
                }
            } else if (c == delimiter) {
                cellStart = true;
                // Skips the reset below, so cellStart still holds for the next character.
                continue;
            } else if (cellStart && c == quote) {
                inQuotes = true;
            }
            cellStart = false;
        }
        if (inQuotes) {
            open = true;
            continue;
        }
        lines.push_back(std::move(record));
        record.clear();
        open = false;
        cellStart = true;
    }
    // A quote never closed: the rest of the file is that record.
    if (open)
        lines.push_back(std::move(record));
    return true;
}

std::vector<std::string> SplitRecord(const std::string& record, char delimiter, char quote)
{
    std::vector<std::string> cells;
    // One cell more than separators at most: the vector grows once.
    cells.reserve(static_cast<std::size_t>(std::count(record.begin(), record.end(), delimiter)) + 1);
    std::size_t i = 0;
    const std::size_t n = record.size();
    for (;;) {
        std::string cell;
        if (i < n && record[i] == quote) {
            ++i;
            while (i < n) {
                if (record[i] == quote) {
                    if (i + 1 < n && record[i + 1] == quote) {
                        cell += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // The run up to the next quote at once.
                std::size_t end = record.find(quote, i);
                if (end == std::string::npos)
                    end = n;
                cell.append(record, i, end - i);
                i = end;
            }
        }
        std::size_t end = record.find(delimiter, i);
        if (end == std::string::npos)
            end = n;
        cell.append(record, i, end - i);
        i = end;
        cells.push_back(std::move(cell));
        // A trailing separator leaves i at n - 1, so the loop runs once more: "a," gives "a" and
        // an empty cell. An empty record gives one empty cell.
        if (i >= n)
            break;
        ++i; // the separator
    }
    return cells;
}

std::string QuoteCell(const std::string& cell, char delimiter, char quote)
{
    // This array has no terminator, so the search is given its length.
    const char special[] = {delimiter, quote, '\r', '\n'};
    if (cell.find_first_of(special, 0, sizeof special) == std::string::npos)
        return cell;
    std::string out;
    out.reserve(cell.size() + 2);
    out += quote;
    for (char c : cell) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}

} // namespace CSVConvert
} // namespace Base
