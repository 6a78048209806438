#pragma once

// The process-wide cache of channel pictures shown by the import page's
// thumbnails, and the background request that fills it. A picture is keyed
// by "device GUID,channel id"; the request runs on the work-stealing pool
// and always leaves a picture under its key: the channel's picture, a black
// tile with the device's name (a device on the RS-485 bus, which has none)
// or the no-picture image. Nothing is signalled back: the GUI polls.

#include <string>

#include <QtCore/QCache>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>

#include <boost/thread/shared_mutex.hpp>

#include "Common/CommonMethod/InnerTask.h"
#include "platform/Base/Singleton.h"

namespace clientframework {

class CChannelCaptureCacheManager : public Base::CSingleton<CChannelCaptureCacheManager> {
public:
    // At most this many pictures are held; the least recently looked-up go first.
    static constexpr int kMaxPictures = 100;
    // The picture shown where a channel has none.
    static const char* const kNoPicturePath;

    virtual ~CChannelCaptureCacheManager();

    // "device GUID,channel id".
    static QString makeCaptureKey(const std::string& deviceGuid, const std::string& channel);
    // Splits the key at commas, empty pieces dropped: true with both outputs
    // set for exactly two pieces; otherwise false with the outputs untouched.
    static bool parseCaptureKey(std::string& deviceGuid, std::string& channel, const QString& key);

    // Whether the key holds a picture; recency is not touched.
    bool containsCapture(const QString& key);
    // One entry per key, in order: a copy of the cached picture (which
    // becomes the most recently used), or a null picture for a key not
    // cached. Only the GUI thread looks pictures up.
    QList<QPixmap> getCaptures(const QStringList& keys);
    // Drops the pictures of the listed keys.
    void removeCaptures(const QStringList& keys);
    // Posts a fetch of the key to the work-stealing pool; `mode` 0 reads the
    // stored picture, any other value has the service take a new one. A key
    // already being fetched is fetched again. False only when no task could
    // be made.
    bool requestCapture(const QString& key, int mode);
    // The fetch itself, synchronous on the calling (pool) thread: an invalid
    // key caches nothing; every other fetch caches a picture under the key.
    void fetchCapture(const QString& key, int mode);

    // Puts a picture under a key as a finished fetch does (tests, benchmarks).
    void insertCaptureForTesting(const QString& key, const QPixmap& picture);

protected:
    CChannelCaptureCacheManager();
    friend class Base::CSingleton<CChannelCaptureCacheManager>;

private:
    void insertCapture(const QString& key, QPixmap* picture);

    QCache<QString, QPixmap> m_cache;
    boost::shared_mutex m_lock; // over m_cache
};

// One fetch of a channel picture on the work-stealing pool.
class CRequestChannelCaptureTask : public comm_method::CInnerTask {
public:
    CRequestChannelCaptureTask(const QString& key, int mode);
    ~CRequestChannelCaptureTask() override;

    void run() override;

private:
    QString m_key;
    int m_mode = 0;
};

} // namespace clientframework
