#include "src/Calvia/FW/resources/ChannelCaptureCacheManager.h"

#include <QtCore/QDebug>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <boost/thread/locks.hpp>

#include "Common/CommonMethod/ThreadPoolSteal.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "platform/Base/Error.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"

namespace clientframework {

namespace {

using SharedLock = boost::shared_lock<boost::shared_mutex>;
using ExclusiveLock = boost::unique_lock<boost::shared_mutex>;

// The device query that answers with the device's add mode.
constexpr int kQueryWithAddMode = 3;
// Devices on an RS-485 bus: they have no video, so their channels show the
// device's name on black.
constexpr int kAddModeSerial = 2;

// The name tile: black, the name centred in grey, wrapped at word boundaries.
void paintNameTile(QImage& tile, const QString& name)
{
    tile.fill(Qt::black);
    QPainter painter(&tile);
    painter.setPen(QColor(QStringLiteral("#C7C7C7")));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(6);
    painter.setFont(font);
    painter.drawText(tile.rect(), Qt::AlignCenter | Qt::TextWordWrap, name);
}

} // namespace

const char* const CChannelCaptureCacheManager::kNoPicturePath = ":/Glimmet/Picture/Images/Picture/NoPicture.svg";

CChannelCaptureCacheManager::CChannelCaptureCacheManager() : m_cache(kMaxPictures) {}

CChannelCaptureCacheManager::~CChannelCaptureCacheManager()
{
    ExclusiveLock lock(m_lock);
    m_cache.clear();
}

bool CChannelCaptureCacheManager::containsCapture(const QString& key)
{
    SharedLock lock(m_lock);
    return m_cache.contains(key);
}

QList<QPixmap> CChannelCaptureCacheManager::getCaptures(const QStringList& keys)
{
    QList<QPixmap> pictures;
    pictures.reserve(keys.size());
    // Shared: the pool threads only insert, under the exclusive lock. The
    // recency that a lookup moves is touched by the GUI thread alone.
    SharedLock lock(m_lock);
    for (const QString& key : keys) {
        const QPixmap* picture = m_cache.object(key);
        pictures.append(picture ? *picture : QPixmap());
    }
    return pictures;
}

void CChannelCaptureCacheManager::removeCaptures(const QStringList& keys)
{
    ExclusiveLock lock(m_lock);
    for (const QString& key : keys)
        m_cache.remove(key);
}

bool CChannelCaptureCacheManager::requestCapture(const QString& key, int mode)
{
    auto* task = new (std::nothrow) CRequestChannelCaptureTask(key, mode);
    if (!task)
        return false;
    comm_method::CThreadPoolSteal::getInstance().postTask(task);
    return true;
}

void CChannelCaptureCacheManager::fetchCapture(const QString& key, int mode)
{
    std::string deviceGuid;
    std::string channel;
    if (!parseCaptureKey(deviceGuid, channel, key))
        return;

    // Pictures are painted as images: a pool thread may not paint on a pixmap.
    QImage placeholder(QString::fromLatin1(kNoPicturePath));
    bool painted = false;

    std::string bytes;
    if (!CChannelPictureComm::Request(bytes, deviceGuid, channel, mode != 0)) {
        const Base::Error::ErrorCode error = Base::Error::GetLastError();
        protocol::DeviceQueryCondition condition;
        condition.queryType = kQueryWithAddMode;
        protocol::DeviceResponseData device;
        if (CGetSingleDeviceComm::Request(device, condition, deviceGuid)
            && device.deviceResponse.addMode == kAddModeSerial && !placeholder.isNull()) {
            placeholder = placeholder.convertToFormat(QImage::Format_RGB32);
            paintNameTile(placeholder, QString::fromStdString(device.deviceResponse.alias));
            painted = true;
        }
        qCritical().noquote() << QString::fromStdString("Failed to CGetChannelPictureComm::request. [error-"
            + std::to_string(error.module) + "-" + std::to_string(error.code) + "].");
    }

    QImage chosen;
    if (!bytes.empty())
        // Bytes that do not decode leave a null picture, cached all the same.
        chosen = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    else if (painted)
        chosen = placeholder;
    else
        chosen = QImage(QString::fromLatin1(kNoPicturePath));
    insertCapture(key, new QPixmap(QPixmap::fromImage(chosen)));
}

void CChannelCaptureCacheManager::insertCaptureForTesting(const QString& key, const QPixmap& picture)
{
    insertCapture(key, new QPixmap(picture));
}

void CChannelCaptureCacheManager::insertCapture(const QString& key, QPixmap* picture)
{
    ExclusiveLock lock(m_lock);
    // Every picture costs 1; the least recently used go when more than the
    // bound would be held.
    m_cache.insert(key, picture, 1);
}

CRequestChannelCaptureTask::CRequestChannelCaptureTask(const QString& key, int mode)
    : comm_method::CInnerTask(1), m_key(key), m_mode(mode)
{
}

CRequestChannelCaptureTask::~CRequestChannelCaptureTask() = default;

void CRequestChannelCaptureTask::run() { CChannelCaptureCacheManager::Instance().fetchCapture(m_key, m_mode); }

} // namespace clientframework
