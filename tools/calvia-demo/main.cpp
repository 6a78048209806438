// calvia-demo: the client's start-up in its smallest form, then the service
// steps named on the command line, one transcript line per step on stdout.
//
//   calvia-demo --user NAME --password-file FILE [options] STEP...
//
// Steps, run in the given order:
//   login      registers the first user (when the service asks for one) or
//              logs in; then reloads the system configuration and switches
//              the saving of alarm pictures on when it is off (and, with
//              --temp-save, the saving of temperatures every that many
//              seconds)
//   devices    lists the devices, adds the site devices of --add (with their
//              channels imported into a group, unless --no-group), lists
//              them again: those listed before and the added ones
//   list       lists the devices
//   pushes     waits for a real-time temperature push of the first added
//              device and for an alarm of it with its picture, fetches the
//              picture, decodes it and writes it into --picture-dir
//   temps      waits for the next real-time temperature push of any device
//              and prints the names of the rules it carries
//   survive    waits for the session to be lost (the service went away),
//              probes until the service answers, logs in again, lists the
//              devices and waits for pushes again
//   sids       keeps the session and, for every "sid" line read on stdin,
//              writes a fresh SID to --sid-file (readable by the user only)
//              and prints "sid: written"; ends at "quit" or end of input
//   close      asks the service to close, the loss of the session expected
//   logout     logs out
//
// --add names site devices by their ids, comma-separated: "D1" a network
// device, "D5:1" the device at decoder address 1 of the serial bus that site
// device D5 describes (its first present port).
//
// The transcript never holds a SID, token, key or digest. With
// --secrets-file the run's secrets are written there (readable by the user
// only) so that a test can search logs for them.

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QSaveFile>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <easylogging++.h>

#include "Common/CommonMethod/ThreadPoolSteal.h"
#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Error.h"
#include "platform/Base/FileUtil.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Pemrose/Pemrose.h"
#include "platform/SimSite/Site.h"
#include "platform/Sorwen/DBCheckImplHelper.h"
#include "platform/Vextor/FrameworkComm.h"
#include "src/Calvia/FW/senv/api/delegate/logwrapper.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/ConfigUpgradeManager.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/utilities/AlarmPictureUtil.h"

namespace {

namespace contract = protocol::contract;
using clientframework::CSessionManager;

// The service wait of the start-up: one pre-log-in request of 500 ms per
// try, paced at 500 ms, for at most two minutes (a first start initialises
// the service's database).
constexpr int kServiceWaitMs = 500;
constexpr int kServiceWaitTries = 240;
// After a lost session: probes of 1000 ms, one a second, for two minutes.
constexpr int kProbeTimeoutMs = 1000;
constexpr int kProbePauseMs = 1000;
constexpr int kProbeTries = 120;
// Pushes come from the site's one-second tick; an alarm of the test site
// within its period. Generous for a loaded machine.
constexpr int kPushWaitMs = 60000;
// How long the loss of a session the service ended on request is watched
// for: the channel's closing and the quick keep-alive probe are both within.
constexpr int kCloseWatchMs = 5000;
// The initialising service ({1, 500}) and the closing one ({1, 13}).
constexpr int kCodeInitialising = 500;
constexpr int kCodeClosing = 13;

// One entry of --add: a network device of the site ("D1") or a device of a
// site device's serial bus by its decoder address ("D5:1").
struct AddTarget {
    std::string device;  // the site device's id
    int decoderAddr = 0; // 0: the network device itself
};

// False when TEXT is neither an id nor ID:ADDRESS with a decimal address.
bool parseAddTarget(const std::string& text, AddTarget& out)
{
    const std::size_t colon = text.find(':');
    out = AddTarget();
    out.device = text.substr(0, colon);
    if (out.device.empty())
        return false;
    if (colon == std::string::npos)
        return true;
    const std::string address = text.substr(colon + 1);
    if (address.empty() || address.size() > 4 ||
        !std::all_of(address.begin(), address.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    out.decoderAddr = std::stoi(address);
    return out.decoderAddr > 0;
}

struct Options {
    std::string user;
    std::string passwordFile;
    std::vector<std::string> addIds = {"D1", "D2"};
    std::string pictureDir = ".";
    std::string sidFile;
    std::string secretsFile;
    bool importGroup = true; // --no-group: devices are added without a group of their own
    int tempSaveSeconds = 0; // --temp-save: 0 leaves temperature saving as it is
    std::vector<std::string> steps;
};

std::mutex g_printMutex; // keeps transcript lines whole

void say(const std::string& line)
{
    std::lock_guard<std::mutex> lock(g_printMutex);
    std::cout << line << std::endl;
}

std::string pairText(const Base::Error::ErrorCode& e)
{
    return std::to_string(e.module) + "-" + std::to_string(e.code);
}

std::string lastPair()
{
    return pairText(Base::Error::GetLastError());
}

// A file readable and writable by its owner only, replaced whole.
bool writePrivateFile(const std::string& path, const std::string& text, bool append)
{
    const mode_t old = ::umask(077);
    std::ofstream out(path, append ? std::ios::app : std::ios::trunc);
    ::umask(old);
    if (!out)
        return false;
    ::chmod(path.c_str(), 0600);
    out << text;
    return static_cast<bool>(out.flush());
}

// What reached the notification centre and the session observer.
class Recorder final : public clientframework::INotifyCenterManagerObserver,
                       public clientframework::ISessionObserver {
public:
    void onNotify(const INotifyCenterManagerObserver::Param& param) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pushes.push_back(param.data);
        m_cv.notify_all();
    }
    void onSessionNotify(const ISessionObserver::Param& param) override
    {
        if (param.code != CSessionManager::kKeepAliveAbnormal)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_abnormal;
        m_cv.notify_all();
    }

    std::size_t pushCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pushes.size();
    }
    int abnormalCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_abnormal;
    }
    // The first push at or after `from` of class Body that `match` accepts;
    // `from` moves past it. Null when none came within the wait.
    template <class Body, class Match>
    std::shared_ptr<Body> next(std::size_t& from, Match match, int timeoutMs = kPushWaitMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        std::shared_ptr<Body> found;
        m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (; from < m_pushes.size() && !found; ++from) {
                auto body = std::dynamic_pointer_cast<Body>(m_pushes[from]);
                if (body && match(*body))
                    found = body;
            }
            return found != nullptr;
        });
        return found;
    }
    // Until the abnormal-session count reaches `n`.
    bool waitAbnormal(int n, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_abnormal >= n; });
    }

private:
    std::mutex m_mutex; // guards m_pushes and m_abnormal
    std::condition_variable m_cv;
    std::vector<std::shared_ptr<protocol::IWebsocketData>> m_pushes;
    int m_abnormal = 0;
};

class Demo final {
public:
    Demo(Options options, const std::string& password)
        : m_options(std::move(options)), m_digest(contract::PasswordDigest(password))
    {
    }

    bool startUp();
    bool runStep(const std::string& step);
    void shutDown();

private:
    bool waitForService();
    bool preLogin(const protocol::PreInfo& info);
    bool login();
    bool systemConfig();
    bool listDevices(std::size_t expected, bool requireExpected, std::size_t* listed = nullptr);
    bool addDevices();
    bool addDevice(const std::string& id, protocol::DeviceAddReq& add);
    bool pushes();
    bool temps();
    bool survive();
    bool sids();
    bool close();
    bool logout();
    void keepSecrets();
    std::string deviceName(const std::string& guid) const;

    Options m_options;
    std::string m_digest;
    Recorder m_recorder;
    std::size_t m_pushFrom = 0; // pushes before this index belong to earlier steps
    std::vector<std::string> m_added; // GUIDs of the site devices added, in order
    std::map<std::string, std::string> m_names; // --add entry of each added GUID
    int m_pictures = 0;
    bool m_observing = false;
    bool m_started = false;
};

bool Demo::startUp()
{
    const std::string exeDir = Base::FileUtil::GetCurExeDir();
    harrowin::CUserDataPath& paths = harrowin::CUserDataPath::Instance();
    // The client's own user-data root: the same settings, database and log
    // folder as the Calvia beside it.
    if (!paths.init(exeDir, PemroseSpace::Pemrose::getSoftName(), "Brovin")) {
        say("start: failed, the user-data folder is not usable");
        return false;
    }
    if (paths.createABREMConfigFile(exeDir)) {
        // The client's own log set-up: its format names the client's
        // prefix specifier, which only the client's log bridge installs.
        clientframework::EasyLog::initLog(paths.logPropertiesPath());
    }

    QString error;
    if (!clientframework::CConfigUpgradeManager::getInstance()->upgradeConfigFiles(error)) {
        say("start: failed to prepare the configuration files: " + error.toStdString());
        return false;
    }
    auto* settings = clientframework::CClientConfigManager::getInstance();
    if (!settings->loadConfig(QString::fromStdString(paths.componentPath() + "Setup.xml"))) {
        say("start: failed to load the settings");
        return false;
    }
    Sorwen::DBCheckImplHelperParams db;
    db.templateDir = exeDir + "maintain/";
    db.dbDir = paths.componentPath();
    db.dbNames = {"ClientFramework"};
    std::string msg;
    if (!Sorwen::CDBCheckImplHelper::checkAndUpdateDB(msg, db)) {
        say("start: failed to open the local database: " + msg);
        return false;
    }

    comm_method::CThreadPoolSteal::getInstance().start(2);
    Base::CSingleton<Base::CMessageLoopForNotify>::Instance().Start();
    clientframework::initCommunicationLibraries();
    m_started = true;
    CClientConfigMgr::Instance()->getSystemConfig()->loadLocalConfig();

    clientframework::CNotifyCenterManager::Instance()->RegisterObserver(&m_recorder);
    CSessionManager::getInstance()->RegisterObserver(&m_recorder);
    m_observing = true;

    const int port = settings->getHttpPort();
    CSessionManager::getInstance()->setServerAddress(
        {settings->getServerAddress().toStdString(), static_cast<std::uint16_t>(port)});
    say("start: settings read, service at " + settings->getServerAddress().toStdString() + ":" +
        std::to_string(port));
    return waitForService();
}

bool Demo::waitForService()
{
    for (int i = 0; i < kServiceWaitTries; ++i) {
        protocol::PreInfoData info;
        if (clientframework::CPreInfoComm::Request(info, kServiceWaitMs)) {
            say(std::string("service: reached, needRegister=") + (info.preInfo.needRegister ? "1" : "0"));
            return preLogin(info.preInfo);
        }
        const Base::Error::ErrorCode e = Base::Error::GetLastError();
        if (e.module == contract::kServiceModule && e.code == kCodeClosing) {
            say("service: closing (" + pairText(e) + "), stopped waiting");
            return false;
        }
        if (e.module == contract::kServiceModule && e.code == kCodeInitialising)
            say("service: initialising (" + pairText(e) + ")");
        // Pacing between tries, not a wait for an outcome.
        std::this_thread::sleep_for(std::chrono::milliseconds(kServiceWaitMs));
    }
    say("service: not reached (" + lastPair() + ")");
    return false;
}

bool Demo::preLogin(const protocol::PreInfo& info)
{
    CSessionManager::getInstance()->setPreInfo(info);
    CServerTime::getInstance()->setServerTime(
        Base::TimeUtil::StrUTCDatetime2TimeT(info.serverTime));
    return true;
}

bool Demo::runStep(const std::string& step)
{
    if (step == "login")
        return login() && systemConfig();
    if (step == "devices") {
        std::size_t before = 0;
        return listDevices(0, false, &before) && addDevices() &&
               listDevices(before + m_options.addIds.size(), true);
    }
    if (step == "list")
        return listDevices(m_added.size(), !m_added.empty());
    if (step == "pushes")
        return pushes();
    if (step == "temps")
        return temps();
    if (step == "survive")
        return survive();
    if (step == "sids")
        return sids();
    if (step == "close")
        return close();
    return logout(); // the steps were checked when the options were read
}

bool Demo::login()
{
    auto* users = CClientConfigMgr::Instance()->getUserConfig();
    const bool registration = CSessionManager::getInstance()->needRegister();
    const bool ok = registration ? users->registerAndLogin(m_options.user, m_digest)
                                 : users->login(m_options.user, m_digest);
    if (!ok) {
        say(std::string(registration ? "register" : "login") + ": failed " + lastPair());
        return false;
    }
    if (registration)
        say("register: first user " + m_options.user + " 0-0");
    say("login: " + m_options.user + " 0-0, session key agreed, push channel opened");
    keepSecrets();
    return true;
}

bool Demo::systemConfig()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    holder->reloadSystemConfig();
    clientframework::CSystemConfig* config = holder->getSystemConfig();
    say(std::string("system configuration: read, alarm pictures saved=") +
        (config->isEnableAlarmPicSave() ? "1" : "0"));
    const int tempSeconds = m_options.tempSaveSeconds;
    const bool tempsWanted = tempSeconds > 0
        && (!config->isEnableTempSave() || config->getTempDataSaveInterval() != tempSeconds);
    if (config->isEnableAlarmPicSave() && !tempsWanted)
        return true;
    // An alarm carries a picture only while the service saves them, and
    // its chart a curve only while the service stores temperatures.
    config->setEnableAlarmPicSave(true);
    if (tempsWanted) {
        config->setEnableTempSave(true);
        config->setTempDataSaveInterval(tempSeconds);
    }
    if (!config->save()) {
        say("system configuration: failed to save " + lastPair());
        return false;
    }
    say("system configuration: alarm pictures saved=1 0-0");
    if (tempsWanted)
        say("system configuration: temperatures saved every " + std::to_string(tempSeconds) + " s 0-0");
    return true;
}

std::string Demo::deviceName(const std::string& guid) const
{
    const auto added = m_names.find(guid);
    if (added != m_names.end())
        return added->second;
    for (const std::string& id : m_options.addIds) {
        const simsite::Site::DeviceRef site = simsite::Site::instance().deviceById(id);
        if (site && site->guid == guid)
            return id;
    }
    return guid;
}

bool Demo::listDevices(std::size_t expected, bool requireExpected, std::size_t* listed)
{
    protocol::DeviceQueryCondition cond;
    cond.queryType = 1;
    protocol::DeviceResponseListData list;
    if (!clientframework::CGetDevicesComm::Request(list, cond)) {
        say("devices: failed " + lastPair());
        return false;
    }
    std::string line = "devices: " + std::to_string(list.deviceResponseList.size()) + " listed";
    std::vector<std::string> names;
    for (const protocol::DeviceResponse& d : list.deviceResponseList) {
        std::string entry = deviceName(d.guid) + " (" + std::to_string(d.channelList.size()) + " channels)";
        names.push_back(entry);
    }
    std::sort(names.begin(), names.end());
    for (std::size_t i = 0; i < names.size(); ++i)
        line += (i ? ", " : ": ") + names[i];
    say(line);
    if (listed)
        *listed = list.deviceResponseList.size();
    if (requireExpected && list.deviceResponseList.size() != expected) {
        say("devices: failed, expected " + std::to_string(expected));
        return false;
    }
    return true;
}

bool Demo::addDevices()
{
    for (const std::string& id : m_options.addIds) {
        protocol::DeviceAddReq add;
        if (!addDevice(id, add))
            return false;
        protocol::DeviceResultListData results;
        if (!clientframework::CAddDevice::request(results, add) || results.deviceResultList.size() != 1) {
            say("add: " + id + " failed " + lastPair());
            return false;
        }
        const protocol::DeviceResult& r = results.deviceResultList[0];
        say("add: " + id + " " + r.code);
        if (r.code != "0-0")
            return false;
        m_added.push_back(r.guid);
        m_names[r.guid] = id;
    }
    return true;
}

// The order that adds the site device of --add entry ID, named ID; false
// (said) when the site has no such device or bus.
bool Demo::addDevice(const std::string& id, protocol::DeviceAddReq& add)
{
    AddTarget target;
    parseAddTarget(id, target); // checked when the options were read
    const simsite::Site::DeviceRef site = simsite::Site::instance().deviceById(target.device);
    if (!site) {
        say("add: " + id + " failed, " + target.device + " is not in the site file");
        return false;
    }
    add.alias = id;
    add.importGroup = m_options.importGroup;
    if (target.decoderAddr == 0) {
        add.addMode = protocol::kAddByAddress;
        add.addressList = {site->ipv4};
        add.port = site->port;
        add.username = site->user;
        add.password = site->password;
        return true;
    }
    for (const simsite::SerialPort& port : simsite::Site::instance().serialPorts()) {
        if (port.deviceId == target.device && port.present) {
            add.addMode = protocol::kAddBySerial;
            add.comPort = port.name;
            add.comDevAddr = target.decoderAddr;
            return true;
        }
    }
    say("add: " + id + " failed, " + target.device + " has no serial bus present in the site file");
    return false;
}

bool Demo::temps()
{
    std::size_t at = m_pushFrom;
    auto temp = m_recorder.next<protocol::RealTempMessageNotifyData>(
        at, [](const protocol::RealTempMessageNotifyData&) { return true; });
    if (!temp) {
        say("temps: no RealTempMessage");
        return false;
    }
    std::string rules;
    for (const protocol::RuleData& r : temp->realTimeData.ruleDataList)
        rules += (rules.empty() ? "" : ",") + r.ruleName;
    say("temps: RealTempMessage " + deviceName(temp->deviceId) + " channel " +
        std::to_string(temp->realTimeData.channelNo) + " rules " + rules);
    m_pushFrom = std::max(m_pushFrom, at);
    return true;
}

bool Demo::pushes()
{
    if (m_added.empty()) {
        say("pushes: failed, no device added");
        return false;
    }
    const std::string device = m_added.front();
    const std::string name = deviceName(device);

    std::size_t at = m_pushFrom;
    auto temp = m_recorder.next<protocol::RealTempMessageNotifyData>(
        at, [&](const protocol::RealTempMessageNotifyData& m) { return m.deviceId == device; });
    if (!temp) {
        say("push: no RealTempMessage of " + name);
        return false;
    }
    std::string rules;
    for (const protocol::RuleData& r : temp->realTimeData.ruleDataList)
        rules += (rules.empty() ? "" : ",") + r.ruleName;
    say("push: RealTempMessage " + name + " channel " + std::to_string(temp->realTimeData.channelNo) +
        " rules " + rules);

    at = m_pushFrom;
    auto alarm = m_recorder.next<protocol::AlarmMessageNotifyData>(
        at, [&](const protocol::AlarmMessageNotifyData& m) { return m.alarmContent.deviceGuid == device; });
    if (!alarm) {
        say("push: no alarmMessage of " + name);
        return false;
    }
    say("push: alarmMessage " + name + " rule " + std::to_string(alarm->alarmContent.ruleID));
    const std::string alarmGuid = alarm->alarmContent.guid;
    auto image = m_recorder.next<protocol::AlarmImageNotifyData>(
        at, [&](const protocol::AlarmImageNotifyData& m) { return m.imageInfo.alarmGuid == alarmGuid; });
    if (!image) {
        say("push: no alarmImage of the alarm");
        return false;
    }
    say("push: alarmImage " + image->imageInfo.code);
    m_pushFrom = std::max(m_pushFrom, at);

    std::string jpeg;
    int module = 0, code = 0;
    if (!GetAlarmPicture(jpeg, module, code, image->imageInfo.url)) {
        say("picture: failed " + std::to_string(module) + "-" + std::to_string(code));
        return false;
    }
    QImage decoded;
    if (!decoded.loadFromData(QByteArray(jpeg.data(), static_cast<int>(jpeg.size())), "JPEG")) {
        say("picture: fetched " + std::to_string(jpeg.size()) + " bytes, not a JPEG");
        return false;
    }
    const std::string path = m_options.pictureDir + "/alarm-" + std::to_string(++m_pictures) + ".jpg";
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg.data(), static_cast<qint64>(jpeg.size())) !=
                                                static_cast<qint64>(jpeg.size()) || !file.commit()) {
        say("picture: failed to write " + path);
        return false;
    }
    say("picture: fetched " + std::to_string(jpeg.size()) + " bytes, decoded " + std::to_string(decoded.width()) +
        "x" + std::to_string(decoded.height()) + ", written " + path);
    return true;
}

bool Demo::survive()
{
    const int before = m_recorder.abnormalCount();
    say("survive: waiting for pushes until the session is lost");
    if (!m_recorder.waitAbnormal(before + 1, 2 * kPushWaitMs)) {
        say("survive: the session was never lost");
        return false;
    }
    say("session: keep-alive abnormal");

    // What the shell does on that report: the service marked unreachable
    // (only the pre-log-in request goes out), probes until it answers.
    CHTTPBreaker::setNetworkAbnormal();
    protocol::PreInfoData info;
    bool answered = false;
    for (int i = 0; i < kProbeTries && !answered; ++i) {
        answered = clientframework::CPreInfoComm::probeService(info, kProbeTimeoutMs);
        if (!answered) {
            say("probe: failed " + lastPair());
            std::this_thread::sleep_for(std::chrono::milliseconds(kProbePauseMs)); // pacing
        }
    }
    if (!answered) {
        say("probe: the service did not come back");
        return false;
    }
    CHTTPBreaker::clearNetworkAbnormal();
    say(std::string("probe: answered, needRegister=") + (info.preInfo.needRegister ? "1" : "0"));

    // The old session is gone with the old service: its keep-alives, push
    // channel and key pair go too; the restarted service has a new key pair.
    CSessionManager::getInstance()->stop();
    clientframework::CLongConnectionManager::getInstance()->disconnect();
    CSessionKeyManager::getInstance()->freeResource();
    preLogin(info.preInfo);
    m_pushFrom = m_recorder.pushCount();
    if (!login() || !listDevices(m_added.size(), true) || !pushes())
        return false;
    if (m_recorder.abnormalCount() != before + 1) {
        say("session: " + std::to_string(m_recorder.abnormalCount() - before) + " abnormal reports, expected 1");
        return false;
    }
    say("survive: 1 abnormal report, nothing lost");
    return true;
}

bool Demo::sids()
{
    if (m_options.sidFile.empty()) {
        say("sids: failed, no --sid-file");
        return false;
    }
    say("sids: ready");
    std::string command;
    while (std::getline(std::cin, command) && command != "quit") {
        if (command != "sid")
            continue;
        const std::string sid = CSessionManager::getInstance()->makeSID();
        if (sid.empty() || !writePrivateFile(m_options.sidFile, sid, false)) {
            say("sid: failed");
            return false;
        }
        say("sid: written");
    }
    return true;
}

bool Demo::close()
{
    const int before = m_recorder.abnormalCount();
    clientframework::CLongConnectionManager::getInstance()->serverCloseExpected = true;
    if (!tirel::CFrameworkServerClose::request()) {
        say("close: failed " + lastPair());
        return false;
    }
    say("close: 0-0");
    // The service now closes the push channel; that loss is expected and must
    // not be reported as an abnormal session.
    if (m_recorder.waitAbnormal(before + 1, kCloseWatchMs)) {
        say("close: an abnormal session was reported");
        return false;
    }
    say("close: no abnormal session");
    return true;
}

bool Demo::logout()
{
    CClientConfigMgr::Instance()->getUserConfig()->logout();
    say("logout: done");
    return true;
}

void Demo::keepSecrets()
{
    if (m_options.secretsFile.empty())
        return;
    std::string text = m_digest + "\n";
    const std::string sid = CSessionManager::getInstance()->makeSID();
    if (!sid.empty()) {
        text += sid + "\n" + sid.substr(sid.find(',') + 1) + "\n" + protocol::routes::PercentEncode(sid) + "\n";
    }
    if (auto aes = CSessionKeyManager::getInstance()->getAES()) {
        text += Base::Encrypt::Base64EncodeEx(aes->GetAesKey()) + "\n";
        text += Base::Encrypt::Base64EncodeEx(aes->GetAesVector()) + "\n";
    }
    writePrivateFile(m_options.secretsFile, text, true);
}

void Demo::shutDown()
{
    if (m_observing) {
        clientframework::CNotifyCenterManager::Instance()->SyncUnregisterObserver(&m_recorder);
        CSessionManager::getInstance()->SyncUnregisterObserver(&m_recorder);
    }
    if (m_started) {
        CClientConfigMgr::Instance()->getUserConfig()->shutdown();
        clientframework::uninitCommunicationLibraries();
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().Stop();
        comm_method::CThreadPoolSteal::getInstance().stop();
    }
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string list;
        if (a == "--user") {
            if (!value(o.user))
                return false;
        } else if (a == "--password-file") {
            if (!value(o.passwordFile))
                return false;
        } else if (a == "--add") {
            if (!value(list))
                return false;
            o.addIds.clear();
            std::size_t start = 0;
            while (start <= list.size()) {
                const std::size_t comma = std::min(list.find(',', start), list.size());
                if (comma > start)
                    o.addIds.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
            AddTarget target;
            for (const std::string& id : o.addIds) {
                if (!parseAddTarget(id, target)) {
                    error = "--add: \"" + id + "\" is neither a site device id (D1) nor one with a decoder "
                            "address on its serial bus (D5:1)";
                    return false;
                }
            }
        } else if (a == "--picture-dir") {
            if (!value(o.pictureDir))
                return false;
        } else if (a == "--sid-file") {
            if (!value(o.sidFile))
                return false;
        } else if (a == "--secrets-file") {
            if (!value(o.secretsFile))
                return false;
        } else if (a == "--no-group") {
            o.importGroup = false;
        } else if (a == "--temp-save") {
            std::string seconds;
            if (!value(seconds))
                return false;
            // The service takes 1 to 3600 seconds.
            bool ok = false;
            const int n = QString::fromStdString(seconds).toInt(&ok);
            if (!ok || n < 1 || n > 3600) {
                error = "--temp-save: \"" + seconds + "\" is not a number of seconds from 1 to 3600";
                return false;
            }
            o.tempSaveSeconds = n;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else {
            o.steps.push_back(a);
        }
    }
    static const std::set<std::string> kSteps = {"login", "devices", "list", "pushes", "temps", "survive",
                                                 "sids", "close", "logout"};
    for (const std::string& step : o.steps) {
        if (!kSteps.count(step)) {
            error = "unknown step " + step;
            return false;
        }
    }
    if (o.user.empty() || o.passwordFile.empty() || o.steps.empty()) {
        error = "usage: calvia-demo --user NAME --password-file FILE [--add D1,D2,D5:1] [--picture-dir DIR] "
                "[--sid-file FILE] [--secrets-file FILE] [--no-group] [--temp-save SECONDS] STEP...";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::ifstream passwordFile(options.passwordFile);
    std::string password;
    if (!std::getline(passwordFile, password) || password.empty()) {
        std::fprintf(stderr, "calvia-demo: no password in %s\n", options.passwordFile.c_str());
        return 2;
    }

    QCoreApplication app(argc, argv);
    int result = 0;
    {
        Demo demo(options, password);
        if (!demo.startUp()) {
            result = 1;
        } else {
            for (const std::string& step : options.steps) {
                if (!demo.runStep(step)) {
                    say("failed: step " + step + " " + lastPair());
                    result = 1;
                    break;
                }
            }
        }
        demo.shutDown();
    }
    say("exit: " + std::to_string(result));
    return result;
}
