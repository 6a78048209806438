/*
 * Answers time-range queries on a recording from a summary taken when it is opened, with no file
 * handle kept in between. Opening parses the container and stores the result next to the path; a
 * snapshot returns to that path and walks the frames again, this time asking for the last picture.
 */
#include "platform/Sirrow/PlayLocalFile.h"

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Sirrow {

bool CPlayLocalFile::StartPlay(const std::string& path, unsigned long, const std::string&)
{
    StopPlay();
    // Parsed into a local, so a failed open leaves the player closed and empty.
    RecordContents contents;
    if (!ReadRecordContents(path, contents)) {
        return false;
    }
    m_contents = contents;
    m_path = path;
    m_open = true;
    return true;
}

void CPlayLocalFile::StopPlay()
{
    m_open = false;
    m_path.clear();
    m_contents = RecordContents();
}

std::time_t CPlayLocalFile::GetBegTime() const
{
    return m_open ? static_cast<std::time_t>(m_contents.beginMs / 1000) : 0;
}

std::time_t CPlayLocalFile::GetEndTime() const
{
    return m_open ? static_cast<std::time_t>(m_contents.lastFrameMs / 1000) : 0;
}

bool CPlayLocalFile::Snapshot(const SnapshotParam& param, int)
{
    if (!m_open) {
        return false;
    }
    RecordContents contents;
    std::vector<std::uint8_t> jpeg;
    // A recording with a header but no whole frame reads successfully and leaves jpeg empty.
    if (!ReadRecordContents(m_path, contents, &jpeg) || jpeg.empty()) {
        return false;
    }
    const QString folder = param.folder.empty() ? QDir::tempPath() : QString::fromLocal8Bit(param.folder.c_str());
    // Only the last suffix is replaced: "a.b.rec" gives "a.b.jpg".
    const QString target = QDir(folder).filePath(QFileInfo(QString::fromLocal8Bit(m_path.c_str())).completeBaseName()
        + QStringLiteral(".jpg"));
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<qint64>(jpeg.size()))
            != static_cast<qint64>(jpeg.size())) {
        return false;
    }
    m_lastSnapshot.path = target.toLocal8Bit().toStdString();
    m_lastSnapshot.length = static_cast<std::uint32_t>(jpeg.size());
    return true;
}

} // namespace Sirrow
