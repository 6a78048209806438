// The channel picture cache on its own: the picture keys, and the bound of
// 100 pictures that lets the least recently looked-up one go first.

#include <string>

#include <QtGui/QPixmap>

#include <gtest/gtest.h>

#include "src/Calvia/FW/resources/ChannelCaptureCacheManager.h"

namespace {

using clientframework::CChannelCaptureCacheManager;

TEST(ChannelCaptureKey, SplitsIntoTheDeviceAndTheChannel)
{
    const std::string guid = "{5B1E6F0A-0C1D-4E2F-8A9B-0C1D2E3F4A5B}";
    struct Case {
        QString key;
        bool valid;
        std::string device;
        std::string channel;
    };
    const Case cases[] = {
        {QString::fromStdString(guid + ",2"), true, guid, "2"},
        {QString::fromStdString(guid + ",,2"), true, guid, "2"}, // the empty piece is dropped
        {QString::fromStdString("," + guid + ",2,"), true, guid, "2"},
        {QString::fromStdString(guid), false, "", ""},
        {QString::fromStdString(guid + ","), false, "", ""},
        {QString(), false, "", ""},
        {QStringLiteral(",,"), false, "", ""},
        {QString::fromStdString(guid + ",1,2"), false, "", ""},
    };
    for (const Case& c : cases) {
        std::string device = "untouched";
        std::string channel = "untouched";
        EXPECT_EQ(CChannelCaptureCacheManager::parseCaptureKey(device, channel, c.key), c.valid) << c.key.toStdString();
        EXPECT_EQ(device, c.valid ? c.device : "untouched") << c.key.toStdString();
        EXPECT_EQ(channel, c.valid ? c.channel : "untouched") << c.key.toStdString();
    }
    EXPECT_EQ(CChannelCaptureCacheManager::makeCaptureKey(guid, "2"), QString::fromStdString(guid + ",2"));
}

TEST(ChannelCaptureCache, TheLeastRecentlyLookedUpPictureGoesFirst)
{
    CChannelCaptureCacheManager& cache = CChannelCaptureCacheManager::Instance();
    QStringList keys;
    for (int i = 0; i <= CChannelCaptureCacheManager::kMaxPictures + 1; ++i)
        keys << QStringLiteral("dev,%1").arg(i);
    QPixmap picture(4, 4);
    picture.fill(Qt::red);

    for (int i = 0; i < CChannelCaptureCacheManager::kMaxPictures; ++i)
        cache.insertCaptureForTesting(keys[i], picture);
    // Looking key 0 up makes key 1 the least recently used; a probe of key 1
    // does not change that.
    ASSERT_FALSE(cache.getCaptures({keys[0]}).front().isNull());
    ASSERT_TRUE(cache.containsCapture(keys[1]));
    cache.insertCaptureForTesting(keys[100], picture);
    EXPECT_FALSE(cache.containsCapture(keys[1]));
    EXPECT_TRUE(cache.containsCapture(keys[0]));
    EXPECT_TRUE(cache.containsCapture(keys[2]));
    EXPECT_TRUE(cache.containsCapture(keys[100]));

    // One entry per key, in order; a null picture where none is cached.
    const QList<QPixmap> got = cache.getCaptures({keys[1], keys[100], keys[101]});
    ASSERT_EQ(got.size(), 3);
    EXPECT_TRUE(got[0].isNull());
    EXPECT_EQ(got[1].toImage().pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_TRUE(got[2].isNull());

    // Inserting a cached key replaces its picture without pushing another out.
    QPixmap blue(4, 4);
    blue.fill(Qt::blue);
    cache.insertCaptureForTesting(keys[100], blue);
    EXPECT_EQ(cache.getCaptures({keys[100]}).front().toImage().pixel(0, 0), QColor(Qt::blue).rgb());
    EXPECT_TRUE(cache.containsCapture(keys[2]));

    cache.removeCaptures(keys);
    for (const QString& k : keys)
        EXPECT_FALSE(cache.containsCapture(k));
}

} // namespace
