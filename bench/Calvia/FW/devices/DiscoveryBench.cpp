// Discovery into the online-device pane: 256 devices as the discovery
// library reports them (each record read into a CTavoEvent on the callback
// and posted, then turned into a row on the GUI thread, its "added" column
// checked against the 1,000 devices of the device list); against appending
// 256 rows of 12 plain items to a bare QStandardItemModel.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtGui/QStandardItemModel>

#include <benchmark/benchmark.h>

#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Tavo/Tavo.h"
#include "src/Calvia/FW/devices/DeviceMgrModel.h"
#include "src/Calvia/FW/devices/TavoDeviceInfo.h"
#include "src/Calvia/FW/devices/TavoOnlineDevice.h"

namespace {

// The integer quotient kListed / kFound is 3, and foundRecord uses it as the step through the
// device list.
constexpr int kListed = 1000;
constexpr int kFound = 256;
constexpr int kColumns = 12;

// The device list and the found records both take their addresses from here, and their serials
// from listedSerial, so a found device equals its listed one exactly. Changing the form in one
// place only would break the match.
std::string listedAddress(int i)
{
    return "127.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
}

std::string listedSerial(int i)
{
    return "SN" + std::to_string(100000 + i);
}

// Listed devices carry no channels here, so the model's top-level row count is the number of
// devices.
quarrin::DeviceRecord listedDevice(int i)
{
    quarrin::DeviceRecord r;
    r.guid = "guid-" + std::to_string(i);
    r.name = "dev-" + std::to_string(i);
    r.address = listedAddress(i);
    r.port = 8000;
    r.serialNo = listedSerial(i);
    r.online = true;
    return r;
}

template <std::size_t N>
void put(char (&field)[N], const std::string& text)
{
    // At most N bytes are copied and no terminator is written. A shorter text is ended by zeros
    // already in the field, so the record must be cleared first; a text of N bytes or more fills
    // the field with no terminator at all.
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

// Found device i: every other one is in the device list (spread over it),
// the rest on addresses the list does not hold.
TAVO_DEVICE_RECORD foundRecord(int i, int kind)
{
    TAVO_DEVICE_RECORD r;
    // Clears the record before any put, which supplies the string terminators and zeroes whatever
    // is not set below.
    std::memset(&r, 0, sizeof r);
    const bool listed = i % 2 == 0;
    // Only even i use this index: 0, 6, 12 and so on up to 254 * 3 = 762, which stays below the
    // 1,000 listed devices.
    const int at = i * (kListed / kFound);
    put(r.serialNumber, listed ? listedSerial(at) : "VA-NEW-" + std::to_string(i));
    char mac[20];
    // The last two bytes encode i, so each record has its own hardware address: i = 255 ends in
    // 00:ff. The text is 17 characters plus the terminator and fits the 20-byte buffer.
    std::snprintf(mac, sizeof mac, "02:00:7f:0b:%02x:%02x", i / 256, i % 256);
    put(r.macAddress, mac);
    // Unlisted devices differ from the list in the second octet, so no value of i can collide with
    // a listed address. For i = 255 the last two octets are 1 and 6.
    put(r.ipv4Address, listed ? listedAddress(at) : "127.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
    put(r.ipv4SubnetMask, "255.255.0.0");
    put(r.ipv4Gateway, "127.0.0.1");
    put(r.ipv6Address, "::1");
    put(r.firmwareVersion, "V1.2.0 build 240601");
    put(r.bootTime, "2024-06-01 00:00:00");
    put(r.deviceModel, "TB-2560");
    r.port = 8000;
    r.httpPort = 80;
    r.kind = kind;
    // Every seventh device, starting with the first, is reported inactive, so both states pass
    // through the pane.
    r.inactive = i % 7 == 0 ? 1 : 0;
    return r;
}

const std::vector<TAVO_DEVICE_RECORD>& records(int kind)
{
    // Both lists are built on the first call, whichever kind is asked for, and differ only in the
    // kind field. They live until the program ends, so pointers to their records stay valid after
    // the callback returns.
    static const std::vector<TAVO_DEVICE_RECORD> found = [] {
        std::vector<TAVO_DEVICE_RECORD> out;
        for (int i = 0; i < kFound; ++i)
            out.push_back(foundRecord(i, TAVO_KIND_FOUND));
        return out;
    }();
    static const std::vector<TAVO_DEVICE_RECORD> gone = [] {
        std::vector<TAVO_DEVICE_RECORD> out;
        for (int i = 0; i < kFound; ++i)
            out.push_back(foundRecord(i, TAVO_KIND_GONE));
        return out;
    }();
    // A kind other than TAVO_KIND_GONE gets the found list.
    return kind == TAVO_KIND_GONE ? gone : found;
}

void deliver(clientframework::TavoOnlineDevice& pane, int kind)
{
    for (const TAVO_DEVICE_RECORD& r : records(kind))
        tavoDeviceCallback(&r, &pane);
    // No event loop runs in this program, so the posted events are delivered here by hand. Without
    // this call the pane would not have handled the records when its rows are counted.
    QCoreApplication::sendPostedEvents(&pane);
}

void TavoOnlineDevice_Discover256(benchmark::State& state)
{
    quarrin::SetDeviceListProvider([](std::vector<quarrin::DeviceRecord>& out) {
        out.clear();
        for (int i = 0; i < kListed; ++i)
            out.push_back(listedDevice(i));
        return true;
    });
    clientframework::CDeviceMgrModel listed(std::make_shared<quarrin::CDeviceManagerDelegate>());
    // With an empty list no found device could match a listed one, and the timing would describe a
    // different lookup, so the run is skipped.
    if (listed.rowCount() != kListed) {
        state.SkipWithError("the device list is not filled");
        return;
    }
    // One pane serves all iterations, and it is declared after the model it is given, so it goes
    // away before that model does.
    clientframework::TavoOnlineDevice pane(nullptr);
    pane.setDeviceModel(&listed);
    QStandardItemModel* rows = pane.onlineModelForTesting();
    for (auto _ : state) {
        deliver(pane, TAVO_KIND_FOUND);
        if (rows->rowCount() != kFound) {
            state.SkipWithError("not every found device has its row");
            break;
        }
        state.PauseTiming();
        // The same 256 devices are reported as gone while the clock is stopped, so only the
        // arrival of devices is measured.
        deliver(pane, TAVO_KIND_GONE);
        state.ResumeTiming();
    }
    quarrin::SetDeviceListProvider(quarrin::DeviceListProvider());
}
BENCHMARK(TavoOnlineDevice_Discover256)->Unit(benchmark::kMillisecond);

void QStandardItemModel_Append256(benchmark::State& state)
{
    // The model outlives the iterations and is emptied between them, so its construction is not
    // timed.
    QStandardItemModel model(0, kColumns);
    for (auto _ : state) {
        for (const TAVO_DEVICE_RECORD& r : records(TAVO_KIND_FOUND)) {
            QList<QStandardItem*> row;
            // Empty items fill the columns without text, which keeps each row at the full 12
            // items.
            row << new QStandardItem;
            // The length is bounded because a filled field has no terminator; strnlen stops at the
            // given size where strlen would read on.
            row << new QStandardItem(QString::fromLatin1(r.ipv4Address, int(strnlen(r.ipv4Address, 16))));
            row << new QStandardItem(QString::fromLatin1(r.deviceModel, int(strnlen(r.deviceModel, 24))));
            row << new QStandardItem(QString::fromLatin1(r.firmwareVersion, int(strnlen(r.firmwareVersion, 48))));
            row << new QStandardItem(QStringLiteral("Active"));
            row << new QStandardItem(QString::number(r.port));
            row << new QStandardItem(QString::number(r.httpPort));
            row << new QStandardItem(QString::fromLatin1(r.serialNumber, int(strnlen(r.serialNumber, 48))));
            row << new QStandardItem(QString::fromLatin1(r.bootTime, int(strnlen(r.bootTime, 48))));
            row << new QStandardItem(QStringLiteral("No"));
            row << new QStandardItem;
            row << new QStandardItem;
            model.appendRow(row);
        }
        if (model.rowCount() != kFound) {
            state.SkipWithError("unexpected row count");
            break;
        }
        state.PauseTiming();
        // Removing the rows also deletes their items. It happens with the clock stopped and lets
        // the next count start from zero.
        model.removeRows(0, model.rowCount());
        state.ResumeTiming();
    }
}
BENCHMARK(QStandardItemModel_Append256)->Unit(benchmark::kMillisecond);

} // namespace
