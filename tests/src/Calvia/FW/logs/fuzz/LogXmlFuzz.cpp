// Feeds arbitrary bytes to the backup viewer's XML reader and checks what
// the viewer relies on: a failed read leaves no rows, and the value lists
// are sorted, distinct and only of columns 1 to 8.

#include <cstdint>

#include <QtCore/QBuffer>

#include "platform/Glimmet/TreeViewModel.h"
#include "src/Calvia/FW/logs/LogBackupReader.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    clientframework::CLogBackupReader reader(QStringLiteral("System Log"), QStringLiteral("Operation Log"));
    clientframework::CLogBackupReader::isLogXml(buffer);
    buffer.seek(0);
    const auto result = reader.readXml(buffer);
    QList<Glimmet::CTreeViewItem*> rows = reader.takeRows();
    if (result != clientframework::CLogBackupReader::kRead)
        check(rows.isEmpty());
    for (const auto& [column, list] : reader.valueLists()) {
        check(column >= 1 && column <= 8);
        for (int i = 1; i < list.size(); ++i)
            check(list[i - 1].toUtf8() < list[i].toUtf8());
    }
    qDeleteAll(rows);
    return 0;
}
