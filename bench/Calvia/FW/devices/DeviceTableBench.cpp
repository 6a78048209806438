// The device table of the device list frame over 1,000 devices of 4
// channels from a scripted delegate: the table model built through its
// multi-column filter proxy, one filter and one sort by the sort-key role;
// against a bare QStandardItemModel of the same eight columns (and channel
// rows) with a QSortFilterProxyModel doing the same.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QRegExp>
#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QStandardItemModel>

#include <benchmark/benchmark.h>

#include "platform/Glimmet/MutilColumnFilterProxyModel.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "src/Calvia/FW/devices/DeviceMgrModel.h"

namespace {

// Both benchmarks work on this one set of sizes: 1,000 top-level rows with 4 child rows each. The
// expected count of 110 further down holds only while kDevices stays at 1,000.
constexpr int kDevices = 1000;
constexpr int kChannels = 4;
constexpr int kSortKeyRole = 396;
constexpr int kNetworkColumn = 3;
// The pattern is not anchored at its end, so it needs a digit after "dev-1" and ignores what
// follows: 10 to 19 give 10 devices and 100 to 199 give 100. "dev-1" itself has no second digit
// and drops out.
const QRegExp kFilter(QStringLiteral("dev-1\\d"), Qt::CaseInsensitive); // dev-1x and dev-1xx: 110 rows

quarrin::DeviceRecord record(int i)
{
    quarrin::DeviceRecord r;
    r.guid = "guid-" + std::to_string(i);
    r.name = "dev-" + std::to_string(i);
    // Splitting i by 250 keeps the last octet between 1 and 250 and the addresses distinct: i =
    // 999 ends in 3.250.
    r.address = "127.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
    r.port = 8000;
    r.serialNo = "SN" + std::to_string(100000 + i);
    r.online = i % 3 != 0;
    r.encryptLevel = i % 4;
    // Channel numbers start at 1, and each channel takes over the online state of its device, so
    // offline devices (i = 0, 3, 6 and so on) have offline channels.
    for (int c = 1; c <= kChannels; ++c)
        r.channels.push_back({ r.guid + "-" + std::to_string(c), r.name + " ch" + std::to_string(c), c, r.online });
    return r;
}

const std::vector<quarrin::DeviceRecord>& records()
{
    // Built on the first call and kept, so both benchmarks read identical devices.
    static const std::vector<quarrin::DeviceRecord> list = [] {
        std::vector<quarrin::DeviceRecord> out;
        for (int i = 0; i < kDevices; ++i)
            out.push_back(record(i));
        return out;
    }();
    return list;
}

void DeviceMgrModel_FillFilterSort(benchmark::State& state)
{
    // The provider must be in place before the loop, because every iteration builds a new model
    // that fills itself through the delegate. The assignment copies the whole list, and that copy
    // is part of what is timed.
    quarrin::SetDeviceListProvider([](std::vector<quarrin::DeviceRecord>& out) {
        out = records();
        return true;
    });
    for (auto _ : state) {
        clientframework::CDeviceMgrModel model(std::make_shared<quarrin::CDeviceManagerDelegate>());
        // Declared after the model, so it is destroyed first and never outlives the source it
        // points to.
        Glimmet::CMutilColumnFilterProxyModel proxy;
        proxy.setSortRole(kSortKeyRole);
        proxy.setSourceModel(&model);
        proxy.SetCoustomFilter(kFilter);
        proxy.sort(kNetworkColumn, Qt::DescendingOrder);
        // Counts top-level rows only; the channel rows sit under their devices and do not enter
        // the 110.
        if (proxy.rowCount() != 110)
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(proxy.index(0, 1).data());
    }
    quarrin::SetDeviceListProvider(quarrin::DeviceListProvider());
}
BENCHMARK(DeviceMgrModel_FillFilterSort)->Unit(benchmark::kMillisecond);

// The same texts a device row shows, in plain items.
void QStandardItemModel_FillFilterSort(benchmark::State& state)
{
    for (auto _ : state) {
        QStandardItemModel model(0, 8);
        for (const quarrin::DeviceRecord& r : records()) {
            QList<QStandardItem*> row;
            // The channel items become children of this first-column item, which gives the plain
            // model the same two-level tree.
            auto* check = new QStandardItem;
            check->setCheckable(true);
            for (const auto& channel : r.channels)
                check->appendRow(new QStandardItem(QString::fromStdString(channel.name)));
            row << check;
            row << new QStandardItem(QString::fromStdString(r.name));
            row << new QStandardItem(QStringLiteral("IPDomain"));
            auto* network = new QStandardItem(QString::fromStdString(r.address) + QStringLiteral(":8000"));
            // The address without its port goes under the sort role, while the display text keeps
            // the port. The filter still reads the display text, as the filter role is left at its
            // default.
            network->setData(QString::fromStdString(r.address), kSortKeyRole);
            row << network;
            row << new QStandardItem(QString::fromStdString(r.serialNo));
            row << new QStandardItem(QString::number(r.encryptLevel));
            auto* status = new QStandardItem;
            status->setData(r.online ? QStringLiteral("Online") : QStringLiteral("Offline"), kSortKeyRole);
            row << status;
            row << new QStandardItem;
            model.appendRow(row);
        }
        QSortFilterProxyModel proxy;
        proxy.setSortRole(kSortKeyRole);
        // Column -1 makes the filter test all columns, so a row stays when any of its eight texts
        // matches.
        proxy.setFilterKeyColumn(-1);
        proxy.setSourceModel(&model);
        proxy.setFilterRegExp(kFilter);
        // The keys are strings, so the order is textual: descending, the last octets run 200, 20,
        // 199 and not 200, 199, 198.
        proxy.sort(kNetworkColumn, Qt::DescendingOrder);
        if (proxy.rowCount() != 110)
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(proxy.index(0, 1).data());
    }
}
BENCHMARK(QStandardItemModel_FillFilterSort)->Unit(benchmark::kMillisecond);

} // namespace
