/*
 * Once per second, measures the rules of each online thermal channel, stores samples at the
 * configured intervals and pushes live values to the sessions allowed to see the device.
 * TickLocked does the work under m_mutex: it loads the options, pairs stored channels with their
 * site channels, computes the readings, writes the due rows and then publishes. m_lastSecond keeps
 * a second from being handled twice in a row, and m_savedSlot remembers per channel which interval
 * slot was last stored. Temperatures travel as integers in thousandths of a degree.
 */
#include "platform/Caddon/TempFeed.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/ResourceAccess.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/TempRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/RuleStats.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/WrittenRules.h"

#include <easylogging++.h>

namespace caddon {
namespace {

// tempFeatureType of a measured value.
constexpr int kFeatureMax = 0;
constexpr int kFeatureMin = 1;
constexpr int kFeatureAvg = 2;
constexpr int kFeaturePoint = 3;
// capability of a value the device measured (the live tiles show it).
constexpr int kMeasured = 1;
// simsite::Rule::type of a point.
constexpr int kRuleTypePoint = 0;
constexpr std::int64_t kMsPerSec = 1000;

// Rounds towards minus infinity, where C++ division rounds towards zero: FloorDiv(-1, 1000) is -1,
// not 0. Seconds and slots therefore keep equal length on both sides of the epoch. `b` must not be
// 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

protocol::TempFeatureData Feature(int temperature, int type)
{
    protocol::TempFeatureData f;
    f.temperature = temperature;
    f.tempFeatureType = type;
    f.capability = kMeasured;
    return f;
}

// A thermal channel of an online added device, as the site describes it now.
struct LiveChannel {
    // The pointers own nothing. They point into the device and channel vectors of TickLocked and
    // into the site description, so those vectors must not change while a LiveChannel is in use.
    const DeviceRow* device = nullptr;
    const ChannelRow* channel = nullptr;
    const simsite::Channel* site = nullptr;
    bool pyrometer = false;
};

} // namespace

// Rounds to the nearest thousandth and clamps to the int range: 36.5 gives 36500. The clamp is
// needed because converting an out-of-range double to int is undefined.
int ToThousandths(double degrees)
{
    const double t = std::round(degrees * 1000.0);
    // Written as a negated comparison so that NaN, for which every ordering test is false, also
    // lands here and returns the minimum instead of reaching the cast.
    if (!(t > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (!(t < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(t);
}

std::string RealTempEnvelope(const ChannelReading& reading, std::int64_t msSinceEpoch)
{
    auto body = std::make_shared<protocol::RealTempMessageNotifyData>();
    body->deviceId = reading.deviceGuid;
    body->realTimeData.channelNo = reading.channelNo;
    body->realTimeData.presetNo = reading.presetNo;
    body->realTimeData.ruleDataList.reserve(reading.rules.size());
    // Splits the time into whole seconds and a rest of 0 to 999 ms: 1700000000123 gives 1700000000
    // and 123. With the floor, -1 gives -1 and 999, so the rest is not negative.
    const int absTime = static_cast<int>(FloorDiv(msSinceEpoch, kMsPerSec));
    const int absTimeMs = static_cast<int>(msSinceEpoch - static_cast<std::int64_t>(absTime) * kMsPerSec);
    for (const RuleReading& rule : reading.rules) {
        protocol::RuleData data;
        data.ruleName = rule.ruleName;
        data.absTime = absTime;
        data.absTimeMs = absTimeMs;
        // A point has a single temperature, so it sends one feature, taken from avg; other rules
        // send max, min and avg in that order.
        if (rule.point) {
            data.tempFeatureDataList.push_back(Feature(rule.avg, kFeaturePoint));
        } else {
            data.tempFeatureDataList.reserve(3);
            data.tempFeatureDataList.push_back(Feature(rule.max, kFeatureMax));
            data.tempFeatureDataList.push_back(Feature(rule.min, kFeatureMin));
            data.tempFeatureDataList.push_back(Feature(rule.avg, kFeatureAvg));
        }
        body->realTimeData.ruleDataList.push_back(std::move(data));
    }
    return PushEnvelope(body);
}

CTempFeed::CTempFeed(CStore& store, CDeviceRepository& devices, CPushHub& pushes, const CResourceAccess& access,
                     CTempRepository& history)
    : m_store(store), m_devices(devices), m_pushes(pushes), m_access(access), m_history(history)
{
}

void CTempFeed::Tick()
{
    // The clock is read under the lock: a tick that read it before another
    // tick of a later second ran would handle its older second again.
    std::lock_guard<std::mutex> lock(m_mutex);
    TickLocked(simsite::Clock::nowMs());
}

// A negative result means the rebuild failed. That is logged and not reported to the caller.
void CTempFeed::RebuildHistory()
{
    const std::int64_t rewritten = m_history.RebuildOpenBuckets();
    if (rewritten < 0)
        LOG(ERROR) << "Failed to rebuild the temperature aggregates.";
}

bool CTempFeed::ReadSaveOptions(SaveOptions& options) const
{
    return m_store.Read([&options](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        db.Execute("SELECT temp_save, temp_save_interval, pyrometer_save_interval FROM system_config WHERE id = 1", {},
                   rs);
        // Without the row the read counts as failed, and TickLocked then runs with saving switched
        // off.
        if (rs.IsEOF())
            return false;
        options.enabled = rs.GetInt(0) != 0;
        // The options route keeps both in range; a row outside it must not
        // stop the feed (an interval of 0 would divide by zero).
        options.intervalMs = std::max<std::int64_t>(1, rs.GetInt64(1)) * kMsPerSec;
        // This column already holds milliseconds, while temp_save_interval holds seconds and is
        // multiplied above. Both allowed ranges end at one hour: 3600 s and 3600000 ms.
        options.pyrometerIntervalMs = std::max<std::int64_t>(1, rs.GetInt64(2));
        return true;
    });
}

// Runs a tick for a time the caller gives. It shares m_lastSecond with Tick, so TickAt(1999)
// straight after TickAt(1000) does nothing: both fall in second 1.
void CTempFeed::TickAt(std::int64_t nowMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TickLocked(nowMs);
}

void CTempFeed::TickLocked(std::int64_t nowMs)
{
    const std::int64_t second = FloorDiv(nowMs, kMsPerSec);
    // Tests for a different second, not a later one, so the feed goes on after the clock is set
    // back.
    if (second == m_lastSecond)
        return;
    // Marked before the work, so a second whose reads fail is not tried again; the next second
    // starts afresh.
    m_lastSecond = second;

    SaveOptions save;
    // Unreadable options only switch off saving; connected sessions still get their live values.
    if (!ReadSaveOptions(save))
        save.enabled = false;
    const bool anyone = !m_pushes.ConnectedSessions().empty();
    // With no session connected and saving off nobody needs the values, so the device queries and
    // rule statistics are skipped.
    if (!anyone && !save.enabled)
        return;

    const std::vector<DeviceRow> devices = m_devices.All();
    std::vector<ChannelRow> channels;
    // If this read fails, `channels` stays empty and the second yields no readings.
    m_store.Read([&channels](Ostrel::CSQLite3Conn& db) {
        channels = devicestore::AllChannels(db);
        return true;
    });
    // The site description stays alive while its channels are read.
    std::vector<simsite::Site::DeviceRef> holders;
    // Collected in full before anything is measured; `devices` and `channels` are not changed from
    // here on, which keeps the pointers valid.
    std::vector<LiveChannel> live;
    for (const DeviceRow& device : devices) {
        if (IsSerialDevice(device) || !DeviceOnlineNow(device))
            continue;
        simsite::Site::DeviceRef site = SiteDeviceOf(device);
        if (!site)
            continue;
        for (const ChannelRow& channel : channels) {
            if (channel.deviceGuid != device.guid || channel.type != kChannelTypeThermal)
                continue;
            const simsite::Channel* siteChannel = site->channel(channel.no);
            // The stored row and the site must agree: a channel the site does not have, does not
            // call thermal or marks as a zero channel is left out.
            if (!siteChannel || siteChannel->kind != "thermal" || siteChannel->zeroChannel)
                continue;
            live.push_back({&device, &channel, siteChannel, site->category == simsite::Category::Pyrometer});
        }
        // Moved only after the inner loop, which still uses `site`. The holder then keeps the site
        // channels alive for the measuring loop below.
        holders.push_back(std::move(site));
    }

    std::vector<ChannelReading> readings;
    std::vector<CPushHub::Audience> audiences;
    std::vector<TempRawRow> rows;
    // The saving marks this second set, to take back when the write fails.
    std::vector<std::string> unmarked;
    std::vector<std::pair<std::string, std::pair<std::int64_t, std::int64_t>>> remarked;
    readings.reserve(live.size());
    for (const LiveChannel& c : live) {
        ChannelReading reading;
        reading.deviceGuid = c.device->guid;
        reading.channelGuid = c.channel->guid;
        reading.channelNo = c.channel->no;
        // Read once per channel, so the rules measured, the rows stored and the message sent all
        // name the same preset.
        reading.presetNo = simsite::currentPreset(*c.site);
        const std::vector<simsite::Rule> rules = simsite::presetRules(c.device->guid, *c.site, reading.presetNo);
        {
            for (const simsite::Rule& rule : rules) {
                if (!rule.enabled)
                    continue;
                // Every rule is measured at the tick's nowMs, so all values of one tick belong to
                // the same moment.
                const simsite::RuleStats stats = simsite::ruleStatistics(*c.site, rule, nowMs);
                if (stats.samples == 0)
                    continue; // a rule without points measures nothing
                RuleReading r;
                r.ruleName = rule.name;
                r.point = rule.type == kRuleTypePoint;
                r.max = ToThousandths(stats.max);
                r.min = ToThousandths(stats.min);
                r.avg = ToThousandths(stats.avg);
                reading.rules.push_back(std::move(r));
            }
        }

        // A channel whose rules measured nothing is not marked, so its slot stays open and a later
        // second within it can still store a sample.
        if (save.enabled && !reading.rules.empty()) {
            const std::int64_t interval = c.pyrometer ? save.pyrometerIntervalMs : save.intervalMs;
            // One sample per interval slot; with an interval below the
            // tick's second the channel stores once per second.
            const std::int64_t slot = FloorDiv(nowMs, interval);
            // With an interval of 60000, times 120000 to 179999 are slot 2 and store once; 180000
            // opens slot 3. The interval is part of the mark, so a changed setting stores at the
            // next tick even if the slot numbers happen to be equal.
            const std::pair<std::int64_t, std::int64_t> mark {interval, slot};
            auto saved = m_savedSlot.find(reading.channelGuid);
            if (saved == m_savedSlot.end() || saved->second != mark) {
                // The earlier state must be noted before the mark is overwritten below: a channel
                // without a mark is to be erased again, one with a mark is to get its old value
                // back.
                if (saved == m_savedSlot.end())
                    unmarked.push_back(reading.channelGuid);
                else
                    remarked.push_back(*saved);
                m_savedSlot[reading.channelGuid] = mark;
                for (const RuleReading& r : reading.rules) {
                    TempRawRow row;
                    row.channelGuid = reading.channelGuid;
                    row.presetNo = reading.presetNo;
                    row.ruleName = r.ruleName;
                    row.tsMs = nowMs;
                    row.max = r.max;
                    row.min = r.min;
                    row.avg = r.avg;
                    // For a rule that is not a point this column is 0, which means no point value,
                    // not a measured 0 degrees.
                    row.point = r.point ? r.avg : 0;
                    rows.push_back(std::move(row));
                }
            }
        }
        if (anyone && !reading.rules.empty()) {
            // The audience is pushed together with its reading, because Publish pairs the two
            // vectors by index. It has to come first, since the next line moves `reading` away.
            audiences.push_back(m_access.AudienceOf(AccessGuidsOf(m_store, reading.deviceGuid)));
            readings.push_back(std::move(reading));
        }
    }

    // All channels' samples go in with one call, so a failure takes back the marks of every
    // channel that was due this second.
    if (!rows.empty() && !m_history.InsertRaw(rows)) {
        LOG(ERROR) << "Failed to store the temperature samples. [rows-" << rows.size() << "]";
        // Nothing of them was stored: the next second tries again.
        for (const std::string& guid : unmarked)
            m_savedSlot.erase(guid);
        for (const auto& previous : remarked)
            m_savedSlot[previous.first] = previous.second;
    }
    // Runs even when storing failed, so live values do not depend on the history.
    Publish(readings, nowMs, audiences);
}

void CTempFeed::Publish(const std::vector<ChannelReading>& readings, std::int64_t nowMs,
                        const std::vector<CPushHub::Audience>& audiences)
{
    // A reading without its audience goes nowhere: a null audience would
    // reach every session.
    for (std::size_t i = 0; i < readings.size() && i < audiences.size(); ++i) {
        // Skips only the reading whose audience is null; the others are still sent.
        if (audiences[i])
            m_pushes.Push(RealTempEnvelope(readings[i], nowMs), false, audiences[i]);
    }
}

} // namespace caddon
