#pragma once

// Whole CSV files in and out, one record per line of text. A record may
// hold line breaks inside a quoted cell (quoted with the stream's quote
// character, a quote inside doubled): the import keeps such a record
// together, so each exported line comes back as one line.

#include <string>
#include <vector>

namespace mini {
namespace csv {
class ofstream;
class ifstream;
} // namespace csv
} // namespace mini

namespace Base {
namespace CSVConvert {

// Writes every line followed by "\n". False when the stream is not open or
// a write or the flush fails.
bool CSVExport(mini::csv::ofstream& out, const std::vector<std::string>& lines);

// Reads the records of the stream into `lines` (replacing them): a leading
// UTF-8 byte-order mark is skipped, "\r\n" is taken as "\n", and a line break
// inside quotes stays in its record. False when the stream is not open.
bool CSVImport(mini::csv::ifstream& in, std::vector<std::string>& lines);

// The cells of one record: split at the separator; a cell that starts with
// the quote character runs to its closing quote, a doubled quote inside
// standing for one. Text after the closing quote up to the separator is
// kept as it is.
std::vector<std::string> SplitRecord(const std::string& record, char delimiter = ',', char quote = '"');

// One cell as a record holds it: quoted, its quotes doubled, when it holds
// the separator, the quote character, CR or LF; else as it is.
std::string QuoteCell(const std::string& cell, char delimiter = ',', char quote = '"');

} // namespace CSVConvert
} // namespace Base
