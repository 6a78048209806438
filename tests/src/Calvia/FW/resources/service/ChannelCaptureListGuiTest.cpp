// The import page's channel thumbnails against the service of the test
// process (and, for the kill, a child service host) on the demo site, over
// the page's checkable device model: cached pictures shown at once, missing
// ones requested once each and the group reloaded once when all are in,
// Refresh taking new pictures at the service, the groups following removed
// rows, the ticks read back as channel rows, the import button, and a
// service killed while eight thumbnails load.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>

#include "platform/Caddon/ChannelRoutes.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Dorvane/DeviceManagerModel.h"
#include "platform/Glimmet/PicLabel.h"
#include "platform/Glimmet/PicLabelList.h"
#include "platform/Glimmet/PictureGroup.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "src/Calvia/FW/devices/DeviceCombinationModel.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/resources/ChannelCaptureCacheManager.h"
#include "src/Calvia/FW/resources/ChannelCaptureList.h"
#include "tests/platform/Caddon/acceptance/HostProcess.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

using clientframework::CChannelCaptureCacheManager;
using clientframework::CChannelCaptureList;
using clientframework::CCheckedDeviceModel;
using namespace devframe;

namespace {

CChannelCaptureCacheManager& cache()
{
    return CChannelCaptureCacheManager::Instance();
}

bool sameImage(const QPixmap& a, const QPixmap& b)
{
    return !a.isNull() && !b.isNull()
        && a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

const QPixmap& noPicture()
{
    static const QPixmap picture = QPixmap::fromImage(QImage(QString::fromLatin1(CChannelCaptureCacheManager::kNoPicturePath)));
    return picture;
}

// The service's stored picture of a channel.
std::optional<caddon::ChannelPictureRow> storedPicture(const std::string& channelGuid)
{
    std::optional<caddon::ChannelPictureRow> row;
    caddon::detail::CurrentService()->store()->Read([&](Ostrel::CSQLite3Conn& db) {
        row = caddon::devicestore::FindChannelPicture(db, channelGuid);
        return true;
    });
    return row;
}

class ChannelCaptureListTest : public DeviceFrameTest {
protected:
    void TearDown() override
    {
        releasePictures();
        // Fetches still on the pool end before the next test forgets keys.
        if (m_list)
            waitUntil([&] { return m_list->pendingChannels().empty(); });
        if (auto service = caddon::detail::CurrentService())
            if (service->channelRoutesForTesting())
                service->channelRoutesForTesting()->SetRendererForTesting(nullptr);
        m_list.reset();
        m_model.reset();
        DeviceFrameTest::TearDown();
    }

    // The page's device model over a fresh delegate, once it lists `devices`.
    CCheckedDeviceModel& makeModel(int devices)
    {
        m_list.reset();
        m_model = std::make_unique<CCheckedDeviceModel>(clientframework::DeviceCombinationParam { true, true, false, 0 });
        EXPECT_TRUE(waitUntil([&] { return m_model->rowCount() == devices; })) << m_model->rowCount();
        return *m_model;
    }
    CChannelCaptureList& makeList()
    {
        m_list = std::make_unique<CChannelCaptureList>();
        m_list->resize(900, 600);
        m_list->show();
        m_list->setModel(m_model.get());
        settle();
        return *m_list;
    }

    QModelIndex deviceRow(const std::string& guid) const
    {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QModelIndex index = m_model->index(row, 0);
            if (index.data(706).toString().toStdString() == guid)
                return index;
        }
        return {};
    }
    QStringList keysOf(const std::string& guid) const
    {
        QStringList keys;
        const QModelIndex device = deviceRow(guid);
        for (int row = 0; row < m_model->rowCount(device); ++row)
            keys << CChannelCaptureCacheManager::makeCaptureKey(
                guid, m_model->index(row, 0, device).data(735).toString().toStdString());
        return keys;
    }
    unsigned int groupOf(const std::string& guid) const
    {
        const auto found = m_list->deviceGroups().find(guid);
        return found == m_list->deviceGroups().end() ? 0u : found->second;
    }
    QList<Glimmet::CPicBaseLabel*> labelsOf(const std::string& guid) const
    {
        Glimmet::CPicLabelList* list = nullptr;
        if (!m_list->pictureGroup()->GetPicList(groupOf(guid), list))
            return {};
        return list->GetPicLabels();
    }
    static QPixmap pictureOf(Glimmet::CPicBaseLabel* label)
    {
        auto* picture = dynamic_cast<Glimmet::CPicLabel*>(label);
        return picture ? picture->GetPixmap() : QPixmap();
    }

    // The service renders every picture it hands out that it did not store
    // (every capture, and a read of a channel with none stored); each render
    // is counted and, until releasePictures, waits `delayMs` first.
    void holdPictures(int delayMs = 20000)
    {
        m_hold = true;
        caddon::detail::CurrentService()->channelRoutesForTesting()->SetRendererForTesting(
            [this, delayMs](const caddon::DeviceRow& device, const caddon::ChannelRow& channel, std::int64_t ms,
                std::string& jpeg) {
                ++m_renders;
                const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
                while (m_hold && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return caddon::RenderChannelJpeg(device, channel, ms, jpeg);
            });
    }
    void releasePictures() { m_hold = false; }

    std::atomic<bool> m_hold { false };
    std::atomic<int> m_renders { 0 };
    std::unique_ptr<CCheckedDeviceModel> m_model;
    std::unique_ptr<CChannelCaptureList> m_list;
};

TEST_F(ChannelCaptureListTest, ACachedDeviceShowsAtOnceAndStartsNoTimer)
{
    const std::string d2 = addSite("D2");
    makeModel(1);
    const QStringList keys = keysOf(d2);
    ASSERT_EQ(keys.size(), 2);
    QList<QPixmap> pictures;
    for (const QColor& colour : { QColor(Qt::red), QColor(Qt::green) }) {
        QPixmap picture(160, 90);
        picture.fill(colour);
        pictures << picture;
    }
    for (int i = 0; i < keys.size(); ++i)
        cache().insertCaptureForTesting(keys[i], pictures[i]);
    holdPictures(0);

    CChannelCaptureList& list = makeList();
    const QList<Glimmet::CPicBaseLabel*> labels = labelsOf(d2);
    ASSERT_EQ(labels.size(), 2);
    for (int i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i]->GetPicKey(), keys[i]);
        EXPECT_TRUE(sameImage(pictureOf(labels[i]), pictures[i])) << i;
    }
    EXPECT_EQ(list.pictureGroup()->GetGroupName(groupOf(d2)), deviceRow(d2).data().toString());
    EXPECT_FALSE(list.loadTimer()->isActive());
    EXPECT_TRUE(list.pendingChannels().empty());
    settle();
    EXPECT_EQ(m_renders, 0) << "no picture asked for";
}

// Four channels of two devices (D3's three, D1's one), none cached: one
// stored-picture read each, the waiting thumbnails count up at every tick,
// each group is reloaded once when its pictures are in, and the timer stops
// with the counter at 0. Then Refresh on D3: the device refresh, D3's
// pictures dropped, new captures taken by the service, and the thumbnails
// wait for them.
TEST_F(ChannelCaptureListTest, MissingPicturesAreReadOnceAndEachGroupReloadsOnceThenRefreshTakesNewOnes)
{
    const std::string d3 = addSite("D3");
    const std::string d1 = addSite("D1");
    makeModel(2);
    const QStringList keys = keysOf(d3) + keysOf(d1);
    ASSERT_EQ(keys.size(), 4);
    cache().removeCaptures(keys);
    holdPictures(700);

    CChannelCaptureList& list = makeList();
    EXPECT_TRUE(list.loadTimer()->isActive());
    EXPECT_EQ(list.loadTimer()->interval(), 500);

    // At every tick, after the list: the waiting counters, and whether each
    // group's thumbnails were made anew (a reload).
    std::map<std::string, QPointer<Glimmet::CPicBaseLabel>> first;
    std::map<std::string, int> reloads;
    std::vector<std::vector<int>> ticks; // the waiting counters of each tick
    for (const std::string& guid : { d3, d1 })
        first[guid] = labelsOf(guid).value(0);
    QObject::connect(list.loadTimer(), &QTimer::timeout, &list, [&] {
        std::vector<int> counters;
        for (const std::string& guid : { d3, d1 }) {
            if (!first[guid]) {
                ++reloads[guid];
                first[guid] = labelsOf(guid).value(0);
            }
            for (Glimmet::CPicBaseLabel* label : labelsOf(guid))
                // A thumbnail whose picture came keeps its last count until the reload.
                if (label->GetWaitingCount() > 0 && !cache().containsCapture(label->GetPicKey()))
                    counters.push_back(label->GetWaitingCount());
        }
        if (!counters.empty())
            ticks.push_back(counters);
    });
    ASSERT_TRUE(waitUntil([&] { return ticks.size() >= 2; }, 5000)) << "two ticks with waiting thumbnails";
    EXPECT_EQ(ticks[0].size(), 4u) << "at the first tick all four wait";
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_LT(*std::max_element(ticks[i - 1].begin(), ticks[i - 1].end()),
            *std::min_element(ticks[i].begin(), ticks[i].end()))
            << "tick " << i << " counts on";
    EXPECT_TRUE(reloads.empty()) << "no reload while pictures are missing";

    releasePictures();
    ASSERT_TRUE(waitUntil([&] { return !list.loadTimer()->isActive(); }));
    EXPECT_EQ(list.loadingCount(), 0u);
    EXPECT_EQ(m_renders, 4) << "one read per channel; the reload reads from the cache";
    EXPECT_EQ(reloads[d3], 1);
    EXPECT_EQ(reloads[d1], 1);
    std::map<QString, QImage> before;
    for (const std::string& guid : { d3, d1 }) {
        for (Glimmet::CPicBaseLabel* label : labelsOf(guid)) {
            const QPixmap picture = pictureOf(label);
            EXPECT_FALSE(picture.isNull()) << label->GetPicKey().toStdString();
            EXPECT_FALSE(sameImage(picture, noPicture())) << "a rendered frame";
            EXPECT_EQ(label->GetWaitingCount(), 0);
            before[label->GetPicKey()] = picture.toImage();
        }
    }

    // Refresh on D3's group.
    std::map<std::string, std::string> stored;
    const QModelIndex device = deviceRow(d3);
    for (int row = 0; row < m_model->rowCount(device); ++row) {
        const std::string channel = m_model->index(row, 0, device).data(735).toString().toStdString();
        const std::optional<caddon::ChannelPictureRow> picture = storedPicture(channel);
        stored[channel] = picture ? picture->storageKey : std::string();
    }
    m_renders = 0;
    holdPictures(700);
    QAbstractButton* refresh = list.pictureGroup()->titleButton(groupOf(d3), 0);
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->toolTip(), QStringLiteral("Refresh"));
    refresh->click();
    for (const QString& key : keysOf(d3))
        EXPECT_FALSE(cache().containsCapture(key)) << "dropped: " << key.toStdString();
    for (const QString& key : keysOf(d1))
        EXPECT_TRUE(cache().containsCapture(key)) << "kept: " << key.toStdString();
    EXPECT_EQ(list.pendingChannels().count(d3), 1u);
    EXPECT_TRUE(list.loadTimer()->isActive());
    releasePictures();
    ASSERT_TRUE(waitUntil([&] { return !list.loadTimer()->isActive(); }));
    EXPECT_EQ(m_renders, keysOf(d3).size()) << "a new capture of each of D3's channels, though stored ones exist";
    for (const auto& channel : stored) {
        const std::optional<caddon::ChannelPictureRow> picture = storedPicture(channel.first);
        ASSERT_TRUE(picture.has_value()) << channel.first;
        EXPECT_NE(picture->storageKey, channel.second) << "a new capture of " << channel.first;
    }
    for (Glimmet::CPicBaseLabel* label : labelsOf(d3)) {
        const QPixmap picture = pictureOf(label);
        EXPECT_FALSE(picture.isNull());
        EXPECT_FALSE(sameImage(picture, noPicture()));
        EXPECT_TRUE(cache().containsCapture(label->GetPicKey()));
    }
    // A picture of the view for a look by eye, when asked for.
    if (const char* grab = std::getenv("ATELON_THUMBNAILS_GRAB")) {
        labelsOf(d3).value(1)->checkBox()->setChecked(true);
        list.grab().save(QString::fromLocal8Bit(grab));
    }
}

TEST_F(ChannelCaptureListTest, RemovedChannelAndDeviceRowsLeaveTheGroups)
{
    const std::string d2 = addSite("D2");
    const std::string d3 = addSite("D3");
    makeModel(2);
    const QStringList keys = keysOf(d2);
    cache().removeCaptures(keys + keysOf(d3));
    holdPictures();
    CChannelCaptureList& list = makeList();
    ASSERT_EQ(list.pendingChannels().count(d2), 1u);
    ASSERT_EQ(list.pendingChannels().at(d2).size(), 2);

    // The device tree drops D2's first channel.
    auto* devices = qobject_cast<Dorvane::CIDeviceManagerModel*>(clientframework::findDeviceManagerModel(m_model.get()));
    ASSERT_NE(devices, nullptr);
    Dorvane::CIDeviceModel* item = devices->FindDeviceModelByDeviceGUID(d2);
    ASSERT_NE(item, nullptr);
    item->removeRow(0);
    QList<Glimmet::CPicBaseLabel*> labels = labelsOf(d2);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->GetPicKey(), keys[1]);
    std::string guid, kept, gone;
    ASSERT_TRUE(CChannelCaptureCacheManager::parseCaptureKey(guid, kept, keys[1]));
    ASSERT_TRUE(CChannelCaptureCacheManager::parseCaptureKey(guid, gone, keys[0]));
    // Refilling the group asks again for the missing picture that stays.
    EXPECT_FALSE(list.pendingChannels().at(d2).contains(gone));
    EXPECT_TRUE(list.pendingChannels().at(d2).contains(kept));

    // Then D2 itself.
    const unsigned int d2Group = groupOf(d2);
    devices->removeRow(item->row());
    EXPECT_FALSE(list.pictureGroup()->GetGroupIds().contains(d2Group));
    EXPECT_EQ(list.deviceGroups().count(d2), 0u);
    EXPECT_EQ(list.pendingChannels().count(d2), 0u);
    EXPECT_EQ(list.pictureGroup()->GetGroupIds(), QList<uint> { groupOf(d3) });
    releasePictures();
    EXPECT_TRUE(waitUntil([&] { return !list.loadTimer()->isActive(); }));
}

TEST_F(ChannelCaptureListTest, TicksReadBackAsChannelRowsAndTheImportButtonNamesItsDevice)
{
    const std::string d2 = addSite("D2");
    const std::string d3 = addSite("D3");
    makeModel(2);
    for (const QString& key : keysOf(d2) + keysOf(d3))
        cache().insertCaptureForTesting(key, QPixmap(16, 9));
    CChannelCaptureList& list = makeList();
    const QList<Glimmet::CPicBaseLabel*> labels = labelsOf(d3);
    ASSERT_EQ(labels.size(), 3);
    QList<QModelIndex> checked;
    ASSERT_TRUE(list.getCheckedChannels(checked));
    EXPECT_TRUE(checked.isEmpty());

    // Thumbnails 1 and 3 of D3 ticked with the mouse.
    for (int i : { 0, 2 }) {
        QCheckBox* box = labels[i]->checkBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    ASSERT_TRUE(list.getCheckedChannels(checked));
    const QModelIndex device = deviceRow(d3);
    EXPECT_EQ(checked, (QList<QModelIndex> { m_model->index(0, 0, device), m_model->index(2, 0, device) }));

    // The import button of D2's group, enabled for a user who may edit groups.
    list.updateTitleButtonPermission();
    QAbstractButton* import = list.pictureGroup()->titleButton(groupOf(d2), Glimmet::CPictureGroup::kImportRole);
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(import->isEnabled());
    QSignalSpy imports(&list, &CChannelCaptureList::SignalPictureListImport);
    import->click();
    ASSERT_EQ(imports.size(), 1);
    EXPECT_EQ(imports.at(0).at(0).value<QModelIndex>(), deviceRow(d2));

    // The device filter: one device's group, a row that is no device none.
    list.showDeviceGroup(device);
    EXPECT_TRUE(list.pictureGroup()->IsGroupShown(groupOf(d3)));
    EXPECT_FALSE(list.pictureGroup()->IsGroupShown(groupOf(d2)));
    list.showDeviceGroup(m_model->index(0, 0, device));
    EXPECT_FALSE(list.pictureGroup()->IsGroupShown(groupOf(d3)));
    list.showAllGroups();
    EXPECT_TRUE(list.pictureGroup()->IsGroupShown(groupOf(d2)));
    EXPECT_TRUE(list.pictureGroup()->IsGroupShown(groupOf(d3)));
}

// The service dies under eight loading thumbnails: every one ends with the
// no-picture image well inside a request's time-out and the timer stops;
// after the restart Refresh brings rendered pictures.
TEST_F(ChannelCaptureListTest, AServiceKilledWhileThumbnailsLoadLeavesNoPicturesAndRefreshBringsThemBack)
{
    const std::string folder = acceptance::makeTempFolder("capture-list-kill") + "/";
    const std::string siteFolder = acceptance::makeTempFolder("capture-list-kill-site") + "/";
    {
        std::ofstream site(siteFolder + "site.json", std::ios::binary);
        site << acceptance::readFile(ATELON_DEMO_SITE);
    }
    const char* const ids[] = { "D1", "D2", "D3", "D4" };
    std::vector<std::string> guids;
    {
        acceptance::CHostProcess host;
        const std::uint16_t http = acceptance::freePort();
        ASSERT_TRUE(host.start(folder, http, acceptance::freePort(), siteFolder));
        ASSERT_TRUE(loginAt(http, true));
        for (const char* id : ids)
            guids.push_back(addSite(id));
        makeModel(4);
        QStringList keys;
        for (const std::string& guid : guids)
            keys << keysOf(guid);
        ASSERT_EQ(keys.size(), 8);
        cache().removeCaptures(keys);
        // The host stops answering before the reads go out and dies under
        // the first one.
        host.freeze();
        std::thread killer([&host] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            host.kill9();
        });
        const auto started = std::chrono::steady_clock::now();
        CChannelCaptureList& list = makeList();
        const bool stopped = waitUntil([&] { return !list.loadTimer()->isActive(); }, 30000);
        const auto waited = std::chrono::steady_clock::now() - started;
        killer.join();
        ASSERT_TRUE(stopped) << "the timer stops";
        EXPECT_LT(waited, std::chrono::milliseconds(CHTTPBreaker::kDefaultTimeoutMs + 5000));
        EXPECT_TRUE(list.pendingChannels().empty());
        EXPECT_EQ(list.loadingCount(), 0u);
        int shown = 0;
        for (const std::string& guid : guids) {
            for (Glimmet::CPicBaseLabel* label : labelsOf(guid)) {
                EXPECT_TRUE(sameImage(pictureOf(label), noPicture())) << label->GetPicKey().toStdString();
                ++shown;
            }
        }
        EXPECT_EQ(shown, 8);
        m_list.reset();
        m_model.reset();
        settle();
    }
    {
        acceptance::CHostProcess host;
        const std::uint16_t http = acceptance::freePort();
        ASSERT_TRUE(host.start(folder, http, acceptance::freePort(), siteFolder));
        ASSERT_TRUE(loginAt(http, false));
        makeModel(4);
        CChannelCaptureList& list = makeList();
        EXPECT_FALSE(list.loadTimer()->isActive()) << "the no-picture images are cached";
        for (const std::string& guid : guids) {
            QAbstractButton* refresh = list.pictureGroup()->titleButton(groupOf(guid), 0);
            ASSERT_NE(refresh, nullptr);
            refresh->click();
        }
        ASSERT_TRUE(waitUntil([&] { return !list.loadTimer()->isActive(); }, 20000));
        for (const std::string& guid : guids) {
            for (Glimmet::CPicBaseLabel* label : labelsOf(guid)) {
                EXPECT_FALSE(pictureOf(label).isNull()) << label->GetPicKey().toStdString();
                EXPECT_FALSE(sameImage(pictureOf(label), noPicture())) << label->GetPicKey().toStdString();
            }
        }
        m_list.reset();
        m_model.reset();
        settle();
        config()->logout();
    }
    acceptance::pointClientAt(service.httpPort());
}

} // namespace
