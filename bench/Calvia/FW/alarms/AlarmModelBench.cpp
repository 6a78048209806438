// 1,000 alarms, each announcing two pictures that arrive right after it,
// pushed through CAlarmModel under AlarmSortFilterModel (sorted by the serial
// key, role 396, newest first, as the alarm tab shows them); against the
// same six items and roles put at the top of a bare QStandardItemModel under
// a bare QSortFilterProxyModel with the same sort, each picture found by the
// alarm GUID and its address and code appended.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QStandardItemModel>

#include <benchmark/benchmark.h>

#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "src/Calvia/FW/alarms/AlarmModel.h"
#include "src/Calvia/FW/alarms/AlarmSortFilterModel.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"

namespace {

using clientframework::INotifyCenterManagerObserver;

constexpr int kAlarms = 1000;
constexpr int kPicturesPerAlarm = 2;
constexpr int kSortKeyRole = 396;

// The same bodies seen in two ways: params has the 3,000 pushes in order, while alarms (1,000) and
// pictures (2,000) share those objects by type for the bare model.
struct Pushes {
    std::vector<INotifyCenterManagerObserver::Param> params; // in arrival order
    std::vector<std::shared_ptr<protocol::AlarmMessageNotifyData>> alarms;
    std::vector<std::shared_ptr<protocol::AlarmImageNotifyData>> pictures;
};

// Built once, before either timed loop starts, so both benchmarks work on the same bodies and
// building them is not measured.
const Pushes& pushes()
{
    static const Pushes all = [] {
        Pushes p;
        for (int i = 0; i < kAlarms; ++i) {
            auto alarm = std::make_shared<protocol::AlarmMessageNotifyData>();
            protocol::AlarmContent& c = alarm->alarmContent;
            c.guid = "alarm-" + std::to_string(i);
            c.eventType = 1 + i % 3;
            c.occurTime = 1700000000 + i;
            c.detail = "Max temperature 85.3 above 80.0";
            c.objectGuid = "camera-" + std::to_string(i % 8);
            c.objectName = "Camera " + std::to_string(i % 8);
            c.deviceName = "D" + std::to_string(i % 4);
            c.presetNo = 1;
            c.ruleID = i % 5;
            // Alarm 7 announces "27-0" and "27-1". The picture pushes below take their GUIDs from
            // this list, so the two agree.
            for (int k = 0; k < kPicturesPerAlarm; ++k)
                c.imageGuidList.push_back("2" + std::to_string(i) + "-" + std::to_string(k));
            p.alarms.push_back(alarm);
            p.params.push_back({ "alarmMessage", alarm });
            // The pictures are queued straight after their alarm, so its row is already there when
            // they look for it. Picture 1 of alarm 7 has the address
            // "0001-0-0-0-0-storage/alarm-7/1".
            for (int k = 0; k < kPicturesPerAlarm; ++k) {
                auto picture = std::make_shared<protocol::AlarmImageNotifyData>();
                picture->imageInfo.guid = c.imageGuidList[k];
                picture->imageInfo.alarmGuid = c.guid;
                picture->imageInfo.url = "0001-0-0-0-0-storage/" + c.guid + "/" + std::to_string(k);
                picture->imageInfo.code = "0-0";
                p.pictures.push_back(picture);
                p.params.push_back({ "alarmImage", picture });
            }
        }
        return p;
    }();
    return all;
}

void AlarmModel_PushesThroughProxy(benchmark::State& state)
{
    const Pushes& all = pushes();
    // Declared outside the loop, so it outlives each model that is given its address.
    clientframework::CNotifyCenterManager centre;
    for (auto _ : state) {
        // A new model and proxy in each pass start from no rows; making and destroying them is
        // part of the time. The proxy is declared after its source and so is destroyed before it.
        clientframework::CAlarmModel model(nullptr, &centre);
        clientframework::AlarmSortFilterModel proxy;
        // Set the same way in the bare benchmark; a difference here would make the two times
        // incomparable.
        proxy.setDynamicSortFilter(false);
        proxy.setSourceModel(&model);
        proxy.setFilterKeyColumn(2);
        proxy.setFilterRole(Qt::DisplayRole);
        proxy.setSortRole(kSortKeyRole);
        proxy.setThirdFilterKeyColumn(-1);
        proxy.setThirdFilterRole(Qt::DisplayRole);
        proxy.sort(1, Qt::DescendingOrder);
        // On the model's own thread the hand-over is a direct call.
        for (const auto& param : all.params)
            model.onNotify(param);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
    // Counts pushes, not alarms: one alarm and two pictures, 3,000 a pass. The bare benchmark
    // counts the same, so the rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.params.size()));
}
BENCHMARK(AlarmModel_PushesThroughProxy)->Unit(benchmark::kMillisecond);

void BareModel_SameRowsThroughProxy(benchmark::State& state)
{
    const Pushes& all = pushes();
    const QString join = QStringLiteral("##");
    for (auto _ : state) {
        QStandardItemModel model;
        // The columns are made before any row arrives, so that column 1 exists when the proxy is
        // told to sort by it.
        model.insertColumns(0, 6);
        QSortFilterProxyModel proxy;
        proxy.setDynamicSortFilter(false);
        proxy.setSourceModel(&model);
        proxy.setSortRole(kSortKeyRole);
        proxy.sort(1, Qt::DescendingOrder);
        quint32 serial = 0;
        // Runs through all.pictures in step with the alarms: alarm 7 takes pictures 14 and 15.
        // This holds because pushes() fills both lists in the same order with a fixed number per
        // alarm.
        std::size_t nextPicture = 0;
        for (const auto& alarm : all.alarms) {
            const protocol::AlarmContent& c = alarm->alarmContent;
            QList<QStandardItem*> items;
            // The items pass to the model with insertRow, which then deletes them.
            for (int column = 0; column < 6; ++column)
                items << new QStandardItem();
            QStandardItem* key = items[1];
            ++serial;
            QStringList images;
            for (const std::string& image : c.imageGuidList)
                images << QString::fromStdString(image);
            const QString source = QString::fromStdString(c.deviceName) + ' ' + QString::fromStdString(c.objectName);
            key->setText(QString::number(serial));
            // The sort key is stored as a number, running from 1001 to 2000. Sorted as text,
            // "1001" would come before "999", so the displayed serial would not do once the digits
            // grow.
            key->setData(serial + 1000, kSortKeyRole);
            key->setData(QString::fromStdString(c.guid), 257);
            key->setData(serial, 259);
            key->setData(qint64(c.occurTime), 262);
            // Alarm 7 stores "27-0##27-1".
            key->setData(images.join(join), 265);
            key->setData(serial, 266);
            key->setData(QString::fromStdString(c.objectGuid), 264);
            items[2]->setText(source);
            // The text is in the local time zone, while role 262 keeps the plain seconds.
            items[4]->setText(QDateTime::fromSecsSinceEpoch(quint32(c.occurTime)).toString("yyyy-MM-dd hh:mm:ss"));
            items[5]->setText(QString::fromStdString(c.detail));
            // Inserting at row 0 puts the newest alarm on top of the source model, so the search
            // below meets it first.
            model.insertRow(0, items);
            for (int k = 0; k < kPicturesPerAlarm; ++k) {
                const protocol::ImageInfo& info = all.pictures[nextPicture++]->imageInfo;
                // Up to two hits are asked for but each GUID occurs once, so the search goes on
                // through all rows after finding its match at the top. With n rows present each
                // picture compares n of them, which adds up to 1,001,000 comparisons a pass.
                const QModelIndexList hits
                    = model.match(model.index(0, 1), 257, QString::fromStdString(info.alarmGuid), 2, Qt::MatchExactly);
                // The picture index has already moved on, so a picture without a row does not
                // shift the ones after it.
                if (hits.isEmpty())
                    continue;
                QStandardItem* row = model.itemFromIndex(hits.first());
                const QString urls = row->data(267).toString();
                const QString codes = row->data(268).toString();
                const QString url = QString::fromStdString(info.url);
                const QString code = QString::fromStdString(info.code);
                // The first picture is stored alone, later ones after the separator; two codes
                // become "0-0##0-0". Addresses and codes are extended together, so the same
                // position in both lists belongs to one picture.
                row->setData(urls.isEmpty() ? url : urls + join + url, 267);
                row->setData(codes.isEmpty() ? code : codes + join + code, 268);
            }
        }
        benchmark::DoNotOptimize(proxy.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.params.size()));
}
BENCHMARK(BareModel_SameRowsThroughProxy)->Unit(benchmark::kMillisecond);

} // namespace
