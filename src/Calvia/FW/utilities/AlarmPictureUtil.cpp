/*
 * Fetches alarm pictures by GUID or by picture id, examines picture-id texts and lists, and offers
 * two file helpers for logging and free space. GetAlarmPicture relies on SplitPictureId to find
 * the storage kind and the address, and sends a request only for the known kind. Both fetch
 * functions clear the error pair first and fill it from the last error when a request fails. The
 * list functions work on the text alone and request nothing.
 */
#include "src/Calvia/FW/utilities/AlarmPictureUtil.h"

#include <cstdint>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Common/Protocol/JSONStruct/HTTP/PicStorageSource.h"
#include "platform/Base/CodePage.h"
#include "platform/Base/Error.h"
#include "platform/Base/FileUtil.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Vextor/AlarmComm.h"

namespace {

constexpr int kHeadLength = 108;    // the "-"-separated fields
constexpr int kAddressStart = 109;  // after the separating character
constexpr int kMinFields = 5;
const char kPicStorageKind[] = "0001";
constexpr int kUnknownStorageModule = 16;
const QString kListSeparator = QStringLiteral("##");
const QString kMissingPicture = QStringLiteral("0-0");

void TakeLastError(int& module, int& code)
{
    const Base::Error::ErrorCode error = Base::Error::GetLastError();
    module = error.module;
    code = error.code;
}

// The folder that holds `path`, or the nearest one above it that exists.
QString NearestExistingFolder(const QString& path)
{
    // The path is made absolute and cleaned first, so that each step up removes a real folder and
    // not a "..". If only /exports exists, /exports/a/b.jpg climbs through /exports/a and ends at
    // /exports.
    QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        // A root is its own parent; without this test a drive that does not exist would keep the
        // loop running forever.
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    return info.absoluteFilePath();
}

} // namespace

bool GetAlarmPictureByGuid(std::string& data, int& module, int& code, const std::string& guid)
{
    module = 0;
    code = 0;
    if (guid.empty())
        return false;
    if (tirel::CGetAlarmPicByGUID::request(data, guid))
        return true;
    // The error is read directly after the failed request, before another call can replace it.
    TakeLastError(module, code);
    return false;
}

bool GetAlarmPicture(std::string& data, int& module, int& code, const std::string& pictureId)
{
    module = 0;
    code = 0;
    if (pictureId.empty())
        return false;
    // The split result has at least six entries, five padded fields and the address, so the
    // indexes 0 and 5 used below are in range even for a very short id.
    const QStringList fields = SplitPictureId(pictureId);
    if (fields.at(0) != QLatin1String(kPicStorageKind)) {
        module = kUnknownStorageModule;
        return false;
    }
    protocol::PicStorageSource source;
    source.picUrl = fields.at(5).toUtf8().toStdString();
    if (tirel::CGetPicFromPicStorage::request(data, source))
        return true;
    TakeLastError(module, code);
    return false;
}

QStringList SplitPictureId(const std::string& pictureId)
{
    const QString id = QString::fromStdString(pictureId);
    // The address is cut off before the split, so a "-" inside it does not produce extra fields.
    // An id of 109 characters has no address; one of 110 has an address of one character.
    const QString address = id.length() > kAddressStart ? id.mid(kAddressStart) : QString();
    QStringList fields = id.left(kHeadLength).split(QLatin1Char('-'), Qt::KeepEmptyParts);
    while (fields.size() < kMinFields)
        fields.append(QString());
    fields.append(address);
    return fields;
}

bool IsPictureIdListComplete(const QString& pictureIds, int count)
{
    if (pictureIds.isEmpty())
        return false;
    const QStringList ids = pictureIds.split(kListSeparator, Qt::KeepEmptyParts);
    // One missing picture makes the list incomplete even when enough others remain: "a##0-0##b"
    // with a count of 2 gives false.
    if (ids.contains(kMissingPicture))
        return false;
    return ids.size() >= count;
}

bool HasPictureId(const QString& pictureIds)
{
    if (pictureIds.isEmpty())
        return false;
    // One real id is enough: "0-0##a" gives true at its second entry, while "0-0##0-0" gives
    // false.
    for (const QString& id : pictureIds.split(kListSeparator, Qt::KeepEmptyParts)) {
        if (id != kMissingPicture)
            return true;
    }
    return false;
}

void SaveTextToLogPath(const QString& fileName, const std::string& data)
{
    const std::string logPath = harrowin::CUserDataPath::Instance().logPath();
    if (logPath.empty())
        return;
    // The log path is in the local code page and is converted before the join. No separator is
    // inserted, so the path has to end with one or the file name begin with one.
    const QString path = QString::fromStdString(Base::LocalToUTF8(logPath)) + fileName;
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(data.data(), static_cast<qint64>(data.size()));
}

bool CheckDiskSpace(const QString& path, quint32 minFreeBytes)
{
    const std::string folder = Base::UTF8ToLocal(NearestExistingFolder(path).toUtf8().toStdString());
    std::uint64_t total = 0;
    std::uint64_t freeBytes = 0;
    // A drive that cannot be measured counts as having no room, so the caller gets the same false
    // as for a full one.
    if (Base::DiskDriveUtil::GetLocalDriveSpace(folder, total, freeBytes) != 0)
        return false;
    return freeBytes >= static_cast<std::uint64_t>(minFreeBytes);
}
