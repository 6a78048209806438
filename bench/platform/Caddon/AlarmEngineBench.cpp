// One tick of the alarm engine over 64 thermal channels of 40 alarm rules
// each (16 added devices of four channels, armed, no value crossing its
// limits: the steady state of every second), against computing the same rule statistics
// from the site alone with simsite::ruleStatistics.
// Run: build/bench/bench_CaddonAlarmEngine

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <json/writer.h>

#include "bench/platform/Caddon/BenchService.h"
#include "platform/Caddon/AlarmEngine.h"
#include "platform/Caddon/AlarmRepository.h"
#include "platform/Caddon/DeviceLogins.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/ResourceAccess.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/RuleStats.h"
#include "platform/SimSite/Site.h"

namespace {

// The three counts multiply to 16 * 4 * 40 = 2560 rules. The site and the store rows are both
// built from them, so a change here reaches both sides and the check in BM_EngineTick.
constexpr int kDevices = 16;
constexpr int kChannelsPerDevice = 4;
constexpr int kRules = 40;
// Both benchmarks start at this time and step by 1000 ms per iteration, so iteration n evaluates
// the same second in both.
constexpr std::int64_t kTickMs = 1765000000000;

// Identifiers are computed from numbers so that the site, the store rows and the lookups arrive at
// the same text independently: hexGuid(0x8100, 10) is {B0000000-0000-4000-8100-00000000000A}.
// Devices pass 0x8000 and channels 0x8100, which keeps the two from colliding.
std::string hexGuid(int kind, int n)
{
    // The text is 38 characters, so with its terminator it fits.
    char text[40];
    std::snprintf(text, sizeof text, "{B0000000-0000-4000-%04X-%012X}", kind, n);
    return text;
}

// A file that cannot be opened yields an empty text instead of an error; benchSite aborts when
// that text does not parse.
std::string readAll(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

// The demo site's D1 made into 16 devices of four thermal channels, each
// measuring 40 rules (D1's point, line and area in turn) whose alarm rules
// cover the eight conditions with limits no value reaches.
std::string benchSite()
{
    Json::Value site;
    if (!Json::Reader().parse(readAll(ATELON_DEMO_SITE), site))
        std::abort();
    // Device, channel and shapes are copies, not references, so they stay intact when the device
    // list they came from is replaced below.
    const Json::Value d1 = site["devices"][0];
    const Json::Value channel = d1["channels"][0];
    const Json::Value shapes = channel["rules"]["1"];
    Json::Value devices(Json::arrayValue);
    for (int d = 0; d < kDevices; ++d) {
        Json::Value device = d1;
        device["id"] = "B" + std::to_string(d);
        device["guid"] = hexGuid(0x8000, d);
        device["ipv4"] = "127.0.30." + std::to_string(1 + d);
        // Drops the channels copied along with D1, so that exactly the four made here remain.
        device["channels"] = Json::Value(Json::arrayValue);
        for (int c = 1; c <= kChannelsPerDevice; ++c) {
            Json::Value ch = channel;
            ch["no"] = c;
            // Channels are numbered through all devices: device 0 has 1 to 4, device 1 has 5 to 8,
            // device 15 has 61 to 64. The store rows use the same formula and must keep doing so.
            ch["guid"] = hexGuid(0x8100, d * kChannelsPerDevice + c);
            Json::Value rules(Json::arrayValue);
            Json::Value alarms(Json::arrayValue);
            for (int id = 1; id <= kRules; ++id) {
                // The shapes repeat in order: with three of them, rules 1, 4 and 7 share the
                // first.
                Json::Value rule = shapes[(id - 1) % shapes.size()];
                rule["id"] = id;
                rule["name"] = "R" + std::to_string(id);
                rules.append(rule);
                Json::Value alarm;
                alarm["id"] = id;
                // Conditions run 0 to 7 and start over, so the 40 rules use each one five times.
                alarm["condition"] = (id - 1) % 8;
                // Eight is even, so a condition gets the same sign of limit each time it recurs.
                // Rule 1 has condition 0 with limits 900 and 1000; rule 2 has condition 1 with
                // -900 and -1000.
                const bool greater = (id - 1) % 2 == 0;
                alarm["alert"] = greater ? 900.0 : -900.0;
                alarm["alarm"] = greater ? 1000.0 : -1000.0;
                alarms.append(alarm);
            }
            ch["rules"]["1"] = rules;
            ch["alarmRules"]["1"] = alarms;
            device["channels"].append(ch);
        }
        devices.append(device);
    }
    site["devices"] = devices;
    return Json::FastWriter().write(site);
}

// Members are destroyed in reverse order, so the engine goes before the repositories and the
// service it was built on. Keep the service first and the engine last.
struct Fixture {
    std::unique_ptr<caddon::CService> service;
    std::unique_ptr<caddon::CUserRepository> users;
    std::unique_ptr<caddon::CDeviceRepository> devices;
    std::unique_ptr<caddon::CDeviceLogins> logins;
    std::unique_ptr<caddon::CResourceAccess> access;
    std::unique_ptr<caddon::CAlarmRepository> alarms;
    std::unique_ptr<caddon::CAlarmEngine> engine;

    Fixture()
    {
        // The site is one instance for the whole process, which BM_SiteStatisticsOnly reads as
        // well.
        if (!simsite::Site::instance().loadText(benchSite()))
            std::abort();
        service = benchsupport::StartLoggedInService().service;
        caddon::CStore& store = *service->store();
        // All 16 devices and 64 channels go in through one Write call; a failure ends the process,
        // since a partly filled store would measure less work.
        if (!store.Write("benchDevices", [](Ostrel::CSQLite3Conn& db) {
                for (int d = 0; d < kDevices; ++d) {
                    caddon::DeviceRow row;
                    row.guid = hexGuid(0x8000, d);
                    row.alias = "Camera " + std::to_string(d);
                    row.address = "127.0.30." + std::to_string(1 + d);
                    row.port = 8000;
                    row.passwordIv = std::string(16, 'i');
                    row.sequence = d + 1;
                    // Armed: the engine evaluates armed devices only.
                    row.autoGuard = true;
                    row.guard = true;
                    caddon::devicestore::InsertDevice(db, row);
                    for (int c = 1; c <= kChannelsPerDevice; ++c) {
                        caddon::ChannelRow ch;
                        // Must equal the identifier benchSite gave this channel, as it is what
                        // ties the stored row to its simulated channel.
                        ch.guid = hexGuid(0x8100, d * kChannelsPerDevice + c);
                        ch.deviceGuid = row.guid;
                        ch.no = c;
                        ch.name = "Channel " + std::to_string(c);
                        ch.type = caddon::kChannelTypeThermal;
                        caddon::devicestore::InsertChannel(db, ch);
                    }
                }
                return true;
            })) {
            std::abort();
        }
        // An engine of its own on the running service's store and pushes, so
        // that its levels are not those of the service's own ticks.
        users = std::make_unique<caddon::CUserRepository>(store);
        devices = std::make_unique<caddon::CDeviceRepository>(store);
        logins = std::make_unique<caddon::CDeviceLogins>();
        access = std::make_unique<caddon::CResourceAccess>(*users, *service->sessions());
        alarms = std::make_unique<caddon::CAlarmRepository>(store);
        engine = std::make_unique<caddon::CAlarmEngine>(store, *devices, *logins, *service->pushes(), *access,
                                                        *alarms);
    }
    ~Fixture() { service->Stop(); }
};

// Built on the first call and then shared by both benchmarks and by repeated runs. The callers
// fetch it before their loops, which keeps the set-up out of the timing.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Times Tick alone; the two checks come after the loop and turn a run that did the wrong work into
// an error instead of a figure.
void BM_EngineTick(benchmark::State& state)
{
    Fixture& f = fixture();
    std::int64_t ms = kTickMs;
    for (auto _ : state) {
        f.engine->Tick(ms);
        ms += 1000;
    }
    if (f.engine->raisedForTesting() != 0)
        state.SkipWithError("a limit was crossed; the benchmark measures the steady state");
    // Every rule of every channel was evaluated, not skipped.
    if (f.engine->levelsForTesting() != static_cast<std::size_t>(kDevices * kChannelsPerDevice * kRules))
        state.SkipWithError("the tick did not evaluate every rule");
    // 2560 rules per iteration, not a total, so the time of one iteration divided by it is the
    // cost of one rule.
    state.counters["rules"] = kDevices * kChannelsPerDevice * kRules;
}

// The same statistics of the same rules at the same seconds, straight from
// the site description.
void BM_SiteStatisticsOnly(benchmark::State& state)
{
    // Called only for its effect of loading the site; without it this benchmark would find no
    // devices when run alone.
    fixture();
    std::int64_t ms = kTickMs;
    for (auto _ : state) {
        double sum = 0;
        for (int d = 0; d < kDevices; ++d) {
            // Formatting the identifier and finding the device are inside the timing, 16 times per
            // iteration.
            const simsite::Site::DeviceRef device = simsite::Site::instance().deviceByGuid(hexGuid(0x8000, d));
            for (int c = 1; c <= kChannelsPerDevice; ++c) {
                // Dereferenced unchecked: benchSite numbers the channels of every device 1 to 4.
                const simsite::Channel& channel = *device->channel(c);
                for (const simsite::Rule& rule : channel.rules.at(1))
                    sum += simsite::ruleStatistics(channel, rule, ms).max;
            }
        }
        // Using the sum keeps the compiler from dropping the calculations as unused.
        benchmark::DoNotOptimize(sum);
        ms += 1000;
    }
    state.counters["rules"] = kDevices * kChannelsPerDevice * kRules;
}

// Without UseRealTime the iteration count goes by the CPU time of the thread running the loop, so
// work on other threads is not in that figure.
BENCHMARK(BM_EngineTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteStatisticsOnly)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
