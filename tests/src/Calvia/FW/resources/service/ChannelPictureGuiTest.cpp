// The channel picture cache and the channel picture frame against the
// service of the test process on the demo site, logged in through the
// client's path: what a fetch leaves in the cache for a picture, for an
// RS-485 device, for any other failure and for bytes that are no picture;
// the frame's picture across channels, sizes and permissions.

#include <algorithm>
#include <string>

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>

#include "src/Calvia/FW/resources/ChanPicFrame.h"
#include "src/Calvia/FW/resources/ChannelCaptureCacheManager.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

namespace {

using clientframework::CChanPicFrame;
using clientframework::CChannelCaptureCacheManager;

constexpr int kLocalOperator = 1;
constexpr int kPermissionPicture = 8;

CChannelCaptureCacheManager& cache() { return CChannelCaptureCacheManager::Instance(); }

QImage cached(const QString& key) { return cache().getCaptures({key}).front().toImage(); }

QImage noPicture() { return QImage(QString::fromLatin1(CChannelCaptureCacheManager::kNoPicturePath)); }

bool samePixels(const QImage& a, const QImage& b)
{
    return a.size() == b.size()
        && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

class ChannelPictureTest : public devframe::DeviceFrameTest {
protected:
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        acceptance::addSiteDevice("D2", true);
        const std::vector<protocol::Element> elements = d2Elements();
        ASSERT_EQ(elements.size(), 2u);
        m_d2 = elements[0].deviceGuid;
        m_optical = elements[0];
        m_thermal = elements[1];
    }
    void TearDown() override
    {
        cache().removeCaptures(m_keys);
        DeviceFrameTest::TearDown();
    }

    static std::vector<protocol::Element> d2Elements()
    {
        protocol::QueryGroupCondition cond;
        cond.containElements = true;
        cond.elementType = 1;
        protocol::GroupListData list;
        EXPECT_TRUE(tirel::CGetAllGroupsComm::request(list, cond));
        std::vector<protocol::Element> found;
        for (const protocol::Group& g : list.groupList)
            for (const protocol::Element& e : g.elementList)
                if (e.deviceGuid == simsite::Site::instance().deviceById("D2")->guid)
                    found.push_back(e);
        std::sort(found.begin(), found.end(),
            [](const protocol::Element& a, const protocol::Element& b) { return a.resourceNo < b.resourceNo; });
        return found;
    }

    // A key of this test, removed from the cache again at its end.
    QString key(const std::string& device, const std::string& channel)
    {
        m_keys << CChannelCaptureCacheManager::makeCaptureKey(device, channel);
        return m_keys.back();
    }

    // The stored picture file of the only channel picture the service keeps.
    QString storedPictureFile() const
    {
        QStringList found;
        QDirIterator it(QString::fromStdString(service.folder()), {QStringLiteral("*.jpg")}, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found.size() == 1 ? found.front() : QString();
    }

    std::string m_d2;
    protocol::Element m_optical;
    protocol::Element m_thermal;
    QStringList m_keys;
};

TEST_F(ChannelPictureTest, AFetchCachesTheChannelsPictureUnderItsKey)
{
    // The channel segment is the channel's GUID, as the thumbnails key it.
    // The optical channel's picture shows the time it was taken.
    const QString k = key(m_d2, m_optical.resourceGuid);
    EXPECT_FALSE(cache().containsCapture(k));
    cache().fetchCapture(k, 1);
    ASSERT_TRUE(cache().containsCapture(k));
    const QImage first = cached(k);
    EXPECT_FALSE(first.isNull());
    EXPECT_FALSE(samePixels(first, noPicture()));
    // Mode 0 reads the stored picture; any other mode has a new one taken,
    // which replaces the cached one.
    caddon::control::setClockMs(acceptance::kStartClockMs + 60000);
    cache().fetchCapture(k, 0);
    EXPECT_TRUE(samePixels(cached(k), first));
    cache().fetchCapture(k, 2);
    const QImage second = cached(k);
    EXPECT_FALSE(second.isNull());
    EXPECT_FALSE(samePixels(second, first));
    cache().fetchCapture(k, 0);
    EXPECT_TRUE(samePixels(cached(k), second));
}

TEST_F(ChannelPictureTest, AFetchThroughThePoolReachesTheCache)
{
    const QString k = key(m_d2, m_optical.resourceGuid);
    ASSERT_TRUE(cache().requestCapture(k, 0));
    EXPECT_TRUE(waitUntil([&] { return cache().containsCapture(k); }));
    EXPECT_FALSE(cached(k).isNull());
}

TEST_F(ChannelPictureTest, AnRs485DeviceGetsItsNameOnBlack)
{
    const std::string serial = addSerialDevice(1); // alias "serial 1"
    ASSERT_FALSE(serial.empty());
    const QString k = key(serial, "1");
    cache().fetchCapture(k, 0);
    const QImage tile = cached(k).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(tile.size(), noPicture().size());

    // The same name drawn in white, the same way: the tile must be that
    // drawing dimmed to #C7C7C7, pixel by pixel (black where it is black).
    QImage white(tile.size(), QImage::Format_RGB32);
    white.fill(Qt::black);
    {
        QPainter painter(&white);
        painter.setPen(Qt::white);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(6);
        painter.setFont(font);
        painter.drawText(white.rect(), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("serial 1"));
    }
    int brightest = 0;
    QRect lit;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x) {
            const QRgb p = tile.pixel(x, y);
            const int expected = (qGray(white.pixel(x, y)) * 0xC7 + 127) / 0xFF;
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
            ASSERT_LE(std::abs(qRed(p) - expected), 2) << x << "," << y;
            if (qRed(p) > 0)
                lit |= QRect(x, y, 1, 1);
            brightest = std::max(brightest, qRed(p));
        }
    EXPECT_GT(brightest, 0x80);
    // Centred both ways, within a few pixels.
    const QPoint centre = lit.center() - tile.rect().center();
    EXPECT_LE(std::abs(centre.x()), 3) << lit.x() << "," << lit.width();
    EXPECT_LE(std::abs(centre.y()), 3) << lit.y() << "," << lit.height();
    EXPECT_LT(lit.height(), tile.height() / 3);
    // The tile is the device's, not the channel's: another channel gets it too.
    const QString other = key(serial, "2");
    cache().fetchCapture(other, 1);
    EXPECT_TRUE(samePixels(cached(other), tile));
}

TEST_F(ChannelPictureTest, OtherFailuresGetTheNoPictureImage)
{
    const struct {
        std::string device;
        std::string channel;
    } cases[] = {
        {"{00000000-0000-0000-0000-000000000000}", "1"}, // no such device
        {m_d2, "{00000000-0000-0000-0000-000000000000}"}, // no such channel
        {m_d2, "9"},
    };
    for (const auto& c : cases) {
        const QString k = key(c.device, c.channel);
        cache().fetchCapture(k, 1);
        ASSERT_TRUE(cache().containsCapture(k)) << k.toStdString();
        EXPECT_TRUE(samePixels(cached(k), noPicture())) << k.toStdString();
    }
    // An invalid key caches nothing.
    const QString bad = key(m_d2, "1,2");
    cache().fetchCapture(bad, 1);
    EXPECT_FALSE(cache().containsCapture(bad));
}

TEST_F(ChannelPictureTest, BytesThatAreNoPictureCacheANullPicture)
{
    const QString k = key(m_d2, m_thermal.resourceGuid);
    cache().fetchCapture(k, 1);
    ASSERT_FALSE(cached(k).isNull());
    const QString file = storedPictureFile();
    ASSERT_FALSE(file.isEmpty());
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write("this is no picture");
    }
    cache().fetchCapture(k, 0);
    EXPECT_TRUE(cache().containsCapture(k));
    EXPECT_TRUE(cache().getCaptures({k}).front().isNull());
}

// The frame's parts (one test suite with the cache's: the client runtime
// starts once per suite).
struct FrameParts {
    CChanPicFrame& frame;
    QStackedWidget* pages() { return frame.findChild<QStackedWidget*>(QStringLiteral("stackedWidget")); }
    bool showsPlaceholder() { return pages()->currentWidget()->objectName() == QLatin1String("m_pPageNoPicture"); }
    QPixmap shown() { return frame.findChild<QLabel*>(QStringLiteral("label"))->pixmap(Qt::ReturnByValue); }
    void setChannel(const protocol::Element& e) { frame.setChannel(std::to_string(e.resourceNo), e.deviceGuid, e.guid); }
};

TEST_F(ChannelPictureTest, FrameShowsTheStoredPictureScaledToTheFrame)
{
    CChanPicFrame frame;
    FrameParts f {frame};
    EXPECT_EQ(frame.objectName(), QLatin1String("CChanPicFrame"));
    frame.resize(322, 235);
    frame.show();
    f.setChannel(m_thermal);
    ASSERT_FALSE(f.showsPlaceholder());
    EXPECT_EQ(f.shown().size(), QSize(322, 235));

    // The host repaints the frame after a resize.
    frame.resize(200, 120);
    settle();
    frame.showPicture();
    EXPECT_EQ(f.shown().size(), QSize(200, 120));
    frame.resize(500, 300);
    settle();
    frame.showPicture();
    EXPECT_EQ(f.shown().size(), QSize(500, 300));

    const std::string before = frame.pictureForTesting();
    caddon::control::setClockMs(acceptance::kStartClockMs + 60000);
    frame.refreshPicture();
    EXPECT_FALSE(f.showsPlaceholder());
    EXPECT_NE(frame.pictureForTesting(), before);
}

TEST_F(ChannelPictureTest, FrameANewChannelDropsThePreviousPicture)
{
    CChanPicFrame frame;
    FrameParts f {frame};
    frame.resize(322, 235);
    f.setChannel(m_thermal);
    ASSERT_FALSE(frame.pictureForTesting().empty());
    ASSERT_FALSE(f.showsPlaceholder());

    // A channel the service has no picture of: the old one is gone.
    frame.setChannel("9", m_d2, m_thermal.guid);
    EXPECT_TRUE(frame.pictureForTesting().empty());
    EXPECT_TRUE(f.showsPlaceholder());
    EXPECT_EQ(frame.findChild<QLabel*>(QStringLiteral("m_pLabelNoPictureTitle"))->text(),
        QLatin1String("NoPicture"));
    EXPECT_FALSE(frame.findChild<QLabel*>(QStringLiteral("m_pLabelNoPicture"))->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(ChannelPictureTest, FrameWithoutThePicturePermissionThePlaceholderShows)
{
    CChanPicFrame frame;
    FrameParts f {frame};
    frame.resize(322, 235);
    f.setChannel(m_thermal);
    ASSERT_FALSE(f.showsPlaceholder());

    // The user may see the cameras' pictures of the other channel only.
    const std::vector<std::string> entries {m_optical.guid + "," + useradmin::code(kPermissionPicture),
        m_thermal.guid + "," + useradmin::code(6)};
    ASSERT_NE(createUser("watcher", useradmin::kOperatorPassword, kLocalOperator, entries), nullptr);
    ASSERT_TRUE(relogin("watcher", useradmin::kOperatorPassword));
    // The picture is still held, but not shown.
    ASSERT_FALSE(frame.pictureForTesting().empty());
    frame.showPicture();
    EXPECT_TRUE(f.showsPlaceholder());
    // The other channel's picture shows.
    f.setChannel(m_optical);
    EXPECT_FALSE(f.showsPlaceholder());
}

} // namespace
