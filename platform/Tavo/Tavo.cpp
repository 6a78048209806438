/*
 * Plays a device discovery library on top of the simulated site. Each start gets a worker thread
 * that waits for requests, compares the discoverable devices with its last reports and calls the
 * user's callback for found, changed and gone ones. The exported functions work through one
 * Library object; activation and network changes post the device's GUID there, so that the worker
 * reports it. Requests are numbered by m_asked and acknowledged through m_handled, which lets
 * callers wait for their work. Raising m_generation retires a worker. Inquiries and change reports
 * made while discovery is not running are dropped.
 */
#include "platform/Tavo/Tavo.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/Base/EncryptLevel.h"
#include "platform/Base/Error.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"

namespace {

constexpr int kDefaultIntervalSeconds = 60;
constexpr int kDiscoveryModule = 61;
// The account whose password activation sets and network changes check.
const char* const kAdminUser = "admin";

// Written only by fail, so a success leaves an older code in place; it is meaningful right after a
// call on the same thread has returned 0.
thread_local int t_lastError = TAVO_NOERROR;

// Returns 0, the failure result of the exported functions, so that callers can leave with `return
// fail(code)`.
int fail(int code)
{
    t_lastError = code;
    Base::Error::SetLastError(kDiscoveryModule, code);
    return 0;
}

// Copies text into a fixed field, cut to the field's width; the field may be
// left without a terminator, as the library's records are.
template <std::size_t N>
void put(char (&field)[N], const std::string& text)
{
    // The rest of the field is zeroed because sameReport compares records byte by byte.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

template <std::size_t N>
std::string bounded(const char (&field)[N])
{
    // strnlen stops at the field's width: a 4-byte field holding "abcd" has no terminator and
    // still gives 4 characters.
    return std::string(field, strnlen(field, N));
}

bool isIpv4(const std::string& text)
{
    in_addr a{};
    // inet_pton accepts only complete dotted addresses, so "10.0.0" is refused.
    return inet_pton(AF_INET, text.c_str(), &a) == 1;
}

// The library's log "Tavo.log", written while switched on.
class Log {
public:
    void set(int level, const char* folder)
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        // Closed first, because opening a stream that is already open fails. With level 0 or no
        // folder it stays closed, which switches the log off.
        m_file.close();
        if (level > 0 && folder && *folder)
            m_file.open(std::string(folder) + "/Tavo.log", std::ios::app);
    }
    // Takes no lock but its own, so it may be called with the Library's mutex held, as start does.
    void write(const std::string& line)
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        if (m_file.is_open()) {
            m_file << simsite::Clock::nowMs() << ' ' << line << '\n';
            m_file.flush();
        }
    }

private:
    std::mutex m_mutex;
    std::ofstream m_file;
};

Log& log()
{
    static Log instance;
    return instance;
}

// A present device's record as it is now.
TAVO_DEVICE_RECORD recordOf(simsite::Site& site, const simsite::Device& d)
{
    TAVO_DEVICE_RECORD r;
    std::memset(&r, 0, sizeof r);
    const simsite::Site::Network net = site.network(d);
    put(r.serialNumber, d.serial);
    put(r.macAddress, d.mac);
    put(r.ipv4Address, net.ipv4);
    put(r.ipv4SubnetMask, net.mask);
    r.port = net.port;
    put(r.firmwareVersion, d.firmware);
    put(r.bootTime, d.bootTime);
    r.kind = TAVO_KIND_FOUND;
    put(r.deviceModel, d.model);
    put(r.ipv4Gateway, net.gateway);
    put(r.ipv6Address, d.ipv6);
    r.ipv6PrefixLength = d.ipv6.empty() ? 0 : 64;
    r.supportFlags = static_cast<std::uint8_t>(d.supportFlags);
    r.dhcpEnabled = net.dhcp ? 1 : 0;
    r.gatewayFlag = net.gateway.empty() ? 0 : 1;
    r.httpPort = static_cast<std::uint16_t>(d.httpPort);
    r.inactive = site.isActivated(d) ? 0 : 1;
    // Bit value 2 carries the discovery lock, read afresh for each record, so the start or end of
    // a lock can turn the next answer into a changed one.
    r.statusFlags = static_cast<std::uint8_t>(d.statusFlags);
    if (site.discoveryLock(d).locked)
        r.statusFlags |= 2;
    return r;
}

// Equal as reports, the change kind aside.
bool sameReport(TAVO_DEVICE_RECORD a, TAVO_DEVICE_RECORD b)
{
    a.kind = b.kind = 0;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Owns the worker thread and the requests waiting for it. Callers change the shared state under
// m_mutex and notify m_wake; the worker takes the requests under the same lock, works without it
// and announces the result through m_done.
class Library {
public:
    int start(TavoDeviceFindCallBack callback, void* userData)
    {
        std::unique_lock<std::mutex> lk(m_mutex);
        if (!callback)
            return fail(TAVO_PARAMETER_ERROR);
        if (m_running)
            return fail(TAVO_PARAMETER_ERROR);
        m_callback = callback;
        m_userData = userData;
        const std::uint64_t generation = ++m_generation;
        // One round is due at once, so the devices present are reported without waiting for the
        // interval.
        m_rounds = 1;
        m_sinceRound = 0;
        ++m_asked;
        try {
            // The new thread blocks on m_mutex until start returns, so it finds the state
            // complete. m_worker holds no thread here, because stop moved the old one out;
            // assigning over a joinable thread would end the process.
            m_worker = std::thread([this, generation] { run(generation); });
        } catch (const std::system_error&) {
            return fail(TAVO_THREAD_FAILED);
        }
        m_running = true;
        log().write("discovery started");
        return 1;
    }

    void stop()
    {
        std::thread worker;
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            if (!m_running)
                return;
            m_running = false;
            // Makes deliver drop the remaining reports of a round already under way.
            ++m_generation;
            // Taken out under the lock, so that a start right after this
            // one finds no thread of the old generation to wait for.
            worker = std::move(m_worker);
            m_wake.notify_all();
            // Releases callers of elapse and waitIdle, whose requests will not be handled any
            // more.
            m_done.notify_all();
        }
        if (worker.get_id() == std::this_thread::get_id()) {
            // Stopped from inside the callback: the thread ends when the
            // callback returns and calls nothing more; a later start runs a
            // thread of its own generation.
            worker.detach();
        } else if (worker.joinable()) {
            // Joined without the lock, which the worker needs to leave its loop.
            worker.join();
        }
        log().write("discovery stopped");
    }

    // With `clear` the worker also forgets its reports, so the devices present come as found again
    // and vanished ones get no gone notice.
    void ask(bool clear)
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        if (!m_running)
            return;
        if (clear)
            m_clear = true;
        ++m_rounds;
        ++m_asked;
        m_wake.notify_all();
    }

    void reportChange(const std::string& guid)
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        if (!m_running)
            return;
        // A set, so several changes of one device before the worker wakes give one report.
        m_changes.insert(guid);
        ++m_asked;
        m_wake.notify_all();
    }

    void setInterval(int seconds)
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        m_interval = std::max(0, seconds);
        m_wake.notify_all();
    }

    void setManual(bool manual)
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        m_manual = manual;
        m_wake.notify_all();
    }

    // Adds simulated seconds and returns once the worker has dealt with them. Inside the callback
    // it would wait for the very pass that is calling it.
    void elapse(int seconds)
    {
        std::unique_lock<std::mutex> lk(m_mutex);
        if (!m_running)
            return;
        m_elapsed += std::max(0, seconds);
        const std::uint64_t ticket = ++m_asked;
        m_wake.notify_all();
        m_done.wait(lk, [&] { return m_handled >= ticket || !m_running; });
    }

    // Waits only for requests made before the call. The result is true as well when discovery is
    // not running, and false on a timeout.
    bool waitIdle(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lk(m_mutex);
        const std::uint64_t ticket = m_asked;
        return m_done.wait_for(lk, timeout, [&] { return m_handled >= ticket || !m_running; });
    }

private:
    bool hasWork(std::uint64_t generation) const
    {
        // An unhandled ticket is enough to wake the worker, which is how added seconds are looked
        // at even when no round is due.
        return m_generation != generation || m_rounds > 0 || m_asked > m_handled;
    }

    // The thread of one start; it ends when its generation is over. The
    // devices it has reported are its own.
    void run(std::uint64_t generation)
    {
        std::map<std::string, TAVO_DEVICE_RECORD> known; // by GUID: the last report
        std::unique_lock<std::mutex> lk(m_mutex);
        auto last = std::chrono::steady_clock::now();
        const auto hasWork = [&] { return this->hasWork(generation); };
        while (m_generation == generation) {
            if (!hasWork()) {
                if (!m_manual && m_interval > 0) {
                    const auto due = last + std::chrono::seconds(m_interval);
                    // False means the due time passed with nothing asked, so a round is added.
                    // Manual mode or interval 0 ends the wait early, and the next pass takes the
                    // untimed branch below.
                    if (!m_wake.wait_until(lk, due, [&] { return hasWork() || m_manual || m_interval == 0; })) {
                        if (m_interval > 0 && !m_manual)
                            ++m_rounds;
                    }
                } else {
                    m_wake.wait(lk, [&] { return hasWork() || (!m_manual && m_interval > 0); });
                    // The interval counts from here; otherwise the time spent in manual mode could
                    // make a round due at once.
                    last = std::chrono::steady_clock::now();
                }
                continue;
            }
            if (m_generation != generation)
                break;
            // Simulated seconds add up across calls: at interval 60, 40 seconds give no round, and
            // 25 more make 65 and start one. Even 180 at once give a single round, as the sum then
            // restarts at 0.
            m_sinceRound += m_elapsed;
            m_elapsed = 0;
            if (m_interval > 0 && m_sinceRound >= m_interval)
                ++m_rounds;
            const bool round = m_rounds > 0;
            const bool clear = m_clear;
            std::set<std::string> changes;
            // Taken out under the lock together with the rounds, so that requests arriving during
            // the callbacks are kept for the next pass.
            changes.swap(m_changes);
            m_rounds = 0;
            m_clear = false;
            if (round) {
                m_sinceRound = 0;
                last = std::chrono::steady_clock::now();
            }
            // Read in the same locked section as the work it stands for; a later request gets a
            // higher number and stays unhandled.
            const std::uint64_t ticket = m_asked;
            const TavoDeviceFindCallBack callback = m_callback;
            void* const userData = m_userData;
            // Released for the callbacks, so that they may call exported functions such as
            // Tavo_Stop.
            lk.unlock();
            if (clear)
                known.clear();
            // A round looks at every discoverable device, so waiting change reports need no pass
            // of their own.
            if (round)
                runRound(generation, known, callback, userData);
            else if (!changes.empty())
                runChanges(generation, known, callback, userData, changes);
            lk.lock();
            // A worker stopped during its callbacks acknowledges nothing.
            if (m_generation == generation) {
                m_handled = std::max(m_handled, ticket);
                m_done.notify_all();
            }
        }
    }

    void deliver(std::uint64_t generation, TavoDeviceFindCallBack callback, void* userData,
                 const TAVO_DEVICE_RECORD& record)
    {
        // Tested before each callback and without the lock, which is why m_generation is atomic.
        if (m_generation != generation)
            return;
        callback(&record, userData);
    }

    // One answer per present device (found, or changed when it differs from
    // the last report), one gone notice per device that went.
    void runRound(std::uint64_t generation, std::map<std::string, TAVO_DEVICE_RECORD>& known,
                  TavoDeviceFindCallBack callback, void* userData)
    {
        simsite::Site& site = simsite::Site::instance();
        const auto data = site.data();
        std::set<std::string> present;
        for (const simsite::Device& d : data->devices) {
            if (!site.isDiscoverable(d))
                continue;
            present.insert(d.guid);
            TAVO_DEVICE_RECORD r = recordOf(site, d);
            const auto last = known.find(d.guid);
            // recordOf marks the record as found, so an unchanged device is answered as found in
            // every round. The comparison ignores the kind, so a changed report is not followed by
            // another for the same state.
            if (last != known.end() && !sameReport(last->second, r))
                r.kind = TAVO_KIND_CHANGED;
            known[d.guid] = r;
            log().write("answer " + d.serial + " " + bounded(r.ipv4Address) + " kind " + std::to_string(r.kind));
            deliver(generation, callback, userData, r);
        }
        for (auto it = known.begin(); it != known.end();) {
            if (present.count(it->first)) {
                ++it;
                continue;
            }
            // The notice carries only serial number, MAC address and kind; the other fields stay
            // zero.
            TAVO_DEVICE_RECORD gone;
            std::memset(&gone, 0, sizeof gone);
            std::memcpy(gone.serialNumber, it->second.serialNumber, sizeof gone.serialNumber);
            std::memcpy(gone.macAddress, it->second.macAddress, sizeof gone.macAddress);
            gone.kind = TAVO_KIND_GONE;
            log().write("gone " + bounded(gone.serialNumber));
            // Forgotten before the callback, so that the device gets one gone notice and counts as
            // found if it returns.
            it = known.erase(it);
            deliver(generation, callback, userData, gone);
        }
    }

    // Reports the named devices as changed even if they were not reported before. Updating `known`
    // keeps the next round from reporting the same change again; a device no longer discoverable
    // is left to that round's gone notice.
    void runChanges(std::uint64_t generation, std::map<std::string, TAVO_DEVICE_RECORD>& known,
                    TavoDeviceFindCallBack callback, void* userData, const std::set<std::string>& guids)
    {
        simsite::Site& site = simsite::Site::instance();
        for (const std::string& guid : guids) {
            const simsite::Site::DeviceRef d = site.deviceByGuid(guid);
            if (!d || !site.isDiscoverable(*d.device))
                continue;
            TAVO_DEVICE_RECORD r = recordOf(site, *d.device);
            r.kind = TAVO_KIND_CHANGED;
            known[guid] = r;
            log().write("changed " + d->serial + " " + bounded(r.ipv4Address));
            deliver(generation, callback, userData, r);
        }
    }

    std::mutex m_mutex; // guards every member; m_generation is also read without it
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::thread m_worker;
    // Raised by every start and stop: a thread whose generation is over
    // calls nothing more.
    std::atomic<std::uint64_t> m_generation{0};
    bool m_running = false;
    TavoDeviceFindCallBack m_callback = nullptr;
    void* m_userData = nullptr;
    int m_interval = kDefaultIntervalSeconds;
    bool m_manual = false;
    // Any number above 0 means one round: requests that pile up while the worker is busy are
    // answered together.
    int m_rounds = 0;
    bool m_clear = false;
    // Seconds added by elapse that the worker has not yet moved into m_sinceRound.
    int m_elapsed = 0;
    int m_sinceRound = 0;
    std::set<std::string> m_changes;
    // The number of the newest request; m_handled follows it and the two are equal when the worker
    // has caught up.
    std::uint64_t m_asked = 0;
    std::uint64_t m_handled = 0;
};

Library& library()
{
    static Library instance;
    return instance;
}

// The discoverable device whose field equals text.
simsite::Site::DeviceRef findDevice(const std::string& text, std::string simsite::Device::*field)
{
    // The result keeps hold of the site data its device pointer points into. The pointer stays
    // null when nothing matches, which callers test with `!d`.
    simsite::Site& site = simsite::Site::instance();
    simsite::Site::DeviceRef ref{site.data(), nullptr};
    for (const simsite::Device& d : ref.holder->devices) {
        if (d.*field == text && site.isDiscoverable(d)) {
            ref.device = &d;
            break;
        }
    }
    return ref;
}

} // namespace

int Tavo_Start_V40(TavoDeviceFindCallBack callback, int /*flag*/, void* userData)
{
    return library().start(callback, userData);
}

void Tavo_Stop() { library().stop(); }

void Tavo_Clearup() { library().ask(true); }

void Tavo_SendInquiry() { library().ask(false); }

void Tavo_SetAutoRequestInterval(int seconds) { library().setInterval(seconds); }

void Tavo_SetLogToFile(int level, const char* folder, int /*flag*/) { log().set(level, folder); }

int Tavo_ActivateDevice(const char* serialNumber, const char* password)
{
    if (!serialNumber || !password)
        return fail(TAVO_PARAMETER_ERROR);
    simsite::Site& site = simsite::Site::instance();
    const simsite::Site::DeviceRef d = findDevice(serialNumber, &simsite::Device::serial);
    if (!d) {
        log().write(std::string("activate ") + serialNumber + ": no such device");
        return fail(TAVO_DEVICE_NOT_FOUND);
    }
    if (site.isActivated(*d.device)) {
        log().write("activate " + d->serial + ": already active");
        return fail(TAVO_ALREADY_ACTIVATED);
    }
    // The level is judged for the admin account, and anything below 1 is refused before the site's
    // state is touched.
    if (Base::EncryptLevel::GetEnCryptLevel(kAdminUser, password) < 1) {
        log().write("activate " + d->serial + ": password refused");
        return fail(TAVO_WEAK_PASSWORD);
    }
    if (!site.activate(*d.device, password))
        return fail(TAVO_STATE_WRITE_FAILED);
    log().write("activate " + d->serial + ": done");
    // Posted after the state is written, because the worker reads the device afresh when it builds
    // the report.
    library().reportChange(d->guid);
    return 1;
}

int Tavo_ModifyDeviceNetParam_V40(const char* macAddress, const char* password, const TAVO_NET_PARAM* param,
                                  unsigned char* result, int resultSize)
{
    if (!macAddress || !password || !param || !result || resultSize < TAVO_NET_RESULT_MIN_SIZE)
        return fail(TAVO_PARAMETER_ERROR);
    // Cleared once the size is known to suffice. result[0] is then set only for a wrong password
    // and result[1] only for a locked device.
    std::memset(result, 0, static_cast<std::size_t>(resultSize));
    simsite::Site& site = simsite::Site::instance();
    const simsite::Site::DeviceRef d = findDevice(macAddress, &simsite::Device::mac);
    if (!d)
        return fail(TAVO_DEVICE_NOT_FOUND);
    const simsite::Device& dev = *d.device;
    if (!site.isActivated(dev))
        return fail(TAVO_NOT_ACTIVATED);

    simsite::Site::Network net = site.network(dev);
    const bool dhcp = param->dhcp != 0;
    // With DHCP the caller's addresses are ignored: `net` keeps the device's present ones, and
    // only the port and the DHCP flag are replaced.
    if (!dhcp) {
        net.ipv4 = bounded(param->ipv4Address);
        net.mask = bounded(param->ipv4SubnetMask);
        net.gateway = bounded(param->ipv4Gateway);
        // An empty gateway is accepted, while address and mask must both be valid.
        if (!isIpv4(net.ipv4) || !isIpv4(net.mask) || (!net.gateway.empty() && !isIpv4(net.gateway)))
            return fail(TAVO_PARAMETER_ERROR);
    }
    if (param->port == 0)
        return fail(TAVO_PARAMETER_ERROR);
    net.port = param->port;
    net.dhcp = dhcp;

    // Comes after the parameter checks, so a malformed request is refused before its password is
    // tried.
    const simsite::Site::LoginResult check = site.checkDiscoveryPassword(dev, password);
    switch (check.status) {
    case simsite::Site::LoginStatus::Ok:
        break;
    case simsite::Site::LoginStatus::WrongCredentials:
        result[0] = static_cast<unsigned char>(std::min(255, check.attemptsLeft));
        log().write("modify " + dev.serial + ": wrong password, " + std::to_string(check.attemptsLeft) + " left");
        return fail(TAVO_WRONG_PASSWORD);
    default: {
        // Rounded up to whole minutes, so 61 seconds give 2 and a single second gives 1, not 0;
        // the byte holds at most 255.
        const int minutes = (check.lockSecondsLeft + 59) / 60;
        result[1] = static_cast<unsigned char>(std::min(255, minutes));
        log().write("modify " + dev.serial + ": locked for " + std::to_string(minutes) + " min");
        // The device's answers now carry the lock-out bit.
        library().reportChange(dev.guid);
        return fail(TAVO_DEVICE_LOCKED);
    }
    }
    if (!site.setNetwork(dev, net))
        return fail(TAVO_STATE_WRITE_FAILED);
    log().write("modify " + dev.serial + ": " + net.ipv4 + ":" + std::to_string(net.port) + (dhcp ? " dhcp" : ""));
    library().reportChange(dev.guid);
    return 1;
}

int Tavo_GetLastError() { return t_lastError; }

void Tavo_SetManualClockForTesting(bool manual) { library().setManual(manual); }

void Tavo_ElapseForTesting(int seconds) { library().elapse(seconds); }

bool Tavo_WaitIdleForTesting(std::chrono::milliseconds timeout) { return library().waitIdle(timeout); }
