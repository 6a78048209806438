// Feeds arbitrary bytes as a CSV log backup file to the reader (the import,
// the split into cells with quotes, the rows and value lists of the viewer)
// and checks that a record written again from its cells reads back as the
// same cells, and that the value lists are sorted and distinct.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Base/CSVConvert.h"
#include "platform/Base/MiniCsv.h"
#include "platform/Glimmet/TreeViewModel.h"
#include "src/Calvia/FW/logs/LogBackupReader.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

const std::string& scratch()
{
    // In memory where the system offers it: one file write per input.
    static const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static const std::string path = folder + "/log-csv-fuzz-" + std::to_string(::getpid()) + ".csv";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::FILE* f = std::fopen(scratch().c_str(), "wb");
        if (!f)
            return 0;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    mini::csv::ifstream in;
    in.set_delimiter(',', "##");
    in.enable_trim_quote_on_str(false, '"', "&quot;");
    in.open(scratch());
    std::vector<std::string> records;
    check(Base::CSVConvert::CSVImport(in, records));
    std::vector<QStringList> lines;
    for (const std::string& record : records) {
        const std::vector<std::string> cells = Base::CSVConvert::SplitRecord(record);
        check(!cells.empty());
        std::string again;
        for (std::size_t i = 0; i < cells.size(); ++i)
            again += (i ? "," : "") + Base::CSVConvert::QuoteCell(cells[i]);
        check(Base::CSVConvert::SplitRecord(again) == cells);
        QStringList texts;
        for (const std::string& c : cells)
            texts << QString::fromUtf8(c.data(), static_cast<int>(c.size()));
        lines.push_back(texts);
    }
    clientframework::CLogBackupReader reader(QStringLiteral("System Log"), QStringLiteral("Operation Log"));
    reader.readCsv(lines);
    QList<Glimmet::CTreeViewItem*> rows = reader.takeRows();
    check(rows.size() == static_cast<int>(lines.size() > 2 ? lines.size() - 2 : 0));
    for (const auto& [column, list] : reader.valueLists())
        for (int i = 1; i < list.size(); ++i)
            check(list[i - 1].toUtf8() < list[i].toUtf8());
    qDeleteAll(rows);
    return 0;
}
