/*
 * Talks to a device's history API and stores what it downloads. The request functions build a path
 * and, where needed, a body; passThrough carries them over the SDK log-in, provides the buffers,
 * records SDK errors and gives the reply bytes to a small callback that keeps, ignores or saves
 * them. The path helpers at the end decide where downloads land, and the storage page and the
 * chart use the same folder helper, so a saved file is found again. A user id from an online
 * device is needed before a request is sent.
 */
#include "src/Calvia/FW/devices/PyrometerRequests.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include <QtCore/QDir>
#include <json/json.h>

#include "platform/Base/CodePage.h"
#include "platform/Base/Error.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Quarrin/DeviceDelegate.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "src/Calvia/FW/devices/PyrometerDataFile.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"

namespace clientframework {

namespace {

constexpr char kPrefix[] = "/Kelda/IoTGateway/HighTemperatureThermometry/";
// passThrough allocates the chosen size twice, for the reply and for the status, so a raw export
// takes 2 x 52428800 = 104857600 bytes while it runs.
constexpr std::uint32_t kSmallArea = 28672;
constexpr std::uint32_t kHistoryArea = 10485760;
constexpr std::uint32_t kRawArea = 52428800;

// `format` is a printf format: it may hold one %d for the channel and no other conversion. Without
// a %d the channel is simply ignored. Text beyond 255 characters is cut.
std::string withChannel(const char* format, int channel)
{
    char text[256];
    std::snprintf(text, sizeof text, format, channel);
    return text;
}

// One pass-through call: fills the two records, calls the SDK and hands the
// returned bytes to `onReply` on success.
template <typename OnReply>
bool passThrough(int userId, const std::string& method, const std::string& path, const std::string* body,
    std::uint32_t areaSize, OnReply onReply)
{
    std::string request = method + " " + path;
    std::vector<char> out;
    std::vector<char> status;
    try {
        out.assign(areaSize, 0);
        status.assign(areaSize, 0);
    } catch (const std::bad_alloc&) {
        Base::Error::SetLastError(kPyrometerErrorModule, MIXEP_INSUFFICIENT_BUFFER);
        return false;
    }
    MIXEP_XML_CONFIG_INPUT in;
    in.dwSize = sizeof in;
    // The SDK structures hold plain pointers into these local strings and vectors, which must
    // therefore outlive the call and not be resized before it returns.
    in.lpRequestUrl = &request[0];
    in.dwRequestUrlLen = static_cast<std::uint32_t>(request.size());
    // The copy gives the SDK a writable buffer. An empty body still sets the pointer, with size 0,
    // while a null one leaves both input fields untouched.
    std::string bodyCopy = body ? *body : std::string();
    if (body) {
        in.lpInBuffer = &bodyCopy[0];
        in.dwInBufferSize = static_cast<std::uint32_t>(bodyCopy.size());
    }
    MIXEP_XML_CONFIG_OUTPUT reply;
    reply.dwSize = sizeof reply;
    reply.lpOutBuffer = out.data();
    reply.dwOutBufferSize = areaSize;
    reply.lpStatusBuffer = status.data();
    reply.dwStatusSize = areaSize;
    if (!MIXEP_STDXMLConfig(userId, &in, &reply)) {
        Base::Error::SetLastError(kPyrometerErrorModule, static_cast<int>(MIXEP_GetLastError()));
        return false;
    }
    // The reported size is capped at the buffer, so the callback is not told of bytes beyond it.
    const std::size_t size = std::min<std::size_t>(reply.dwReturnedXMLSize, areaSize);
    return onReply(reinterpret_cast<const unsigned char*>(out.data()), size);
}

// Writes the bytes to a new file (truncating one that exists); false when
// it cannot be created, written or closed.
bool writeFile(const std::string& localPath, const unsigned char* bytes, std::size_t size)
{
    std::ofstream file(localPath, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    // Closing flushes the last buffered bytes, so the state is tested afterwards; a full disk may
    // show only here.
    file.close();
    return !file.fail();
}

CSystemConfig* systemConfig()
{
    return CClientConfigMgr::Instance() ? CClientConfigMgr::Instance()->getSystemConfig() : nullptr;
}

} // namespace

PyrometerLogin pyrometerLoginOf(const std::string& deviceGuid)
{
    PyrometerLogin login;
    quarrin::CDeviceManagerDelegate devices;
    const std::shared_ptr<orvo7731::IAbstractDevice> device = devices.createDeviceCopy(deviceGuid);
    // dynamic_cast turns both a null pointer and a device of another type into null, which leaves
    // the log-in at -1 and -1. The channel of an online device is fixed at 1.
    const auto* delegate = dynamic_cast<const quarrin::CDeviceDelegate*>(device.get());
    if (delegate && delegate->isOnline()) {
        login.userId = static_cast<int>(delegate->getUserID());
        login.channel = 1;
    }
    return login;
}

bool sendDeviceGet(int userId, int channel, const std::string& path, std::string& reply)
{
    // Cleared first, so a failed request leaves an empty reply rather than an old one.
    reply.clear();
    return passThrough(userId, "GET", withChannel(path.c_str(), channel), nullptr, kSmallArea,
        [&reply](const unsigned char* bytes, std::size_t size) {
            reply.assign(reinterpret_cast<const char*>(bytes), size);
            return true;
        });
}

bool sendDevicePut(int userId, int channel, const std::string& path, const std::string& body)
{
    return passThrough(userId, "PUT", withChannel(path.c_str(), channel), &body, kSmallArea,
        [](const unsigned char*, std::size_t) { return true; });
}

bool getThermometryHistoryParams(int userId, int channel, std::string& reply)
{
    return sendDeviceGet(
        userId, channel, std::string(kPrefix) + "channels/%d/ThermometryHistoryParams?format=json", reply);
}

bool setThermometryHistoryEnabled(int userId, int channel, bool enabled)
{
    return sendDevicePut(userId, channel, std::string(kPrefix) + "channels/%d/ThermometryHistoryParams?format=json",
        enabled ? "{\"enabled\":\ttrue}" : "{\"enabled\":\tfalse}");
}

bool getHistoryTemperatureData(int userId, int channel, std::string& reply)
{
    return sendDeviceGet(userId, channel, std::string(kPrefix) + "GetHistoryTemperatureData?format=json", reply);
}

bool clearHistoryTemperatureData(int userId, int channel)
{
    return sendDevicePut(userId, channel, std::string(kPrefix) + "ClearHistoryTemperatureData?format=json", "");
}

bool exportHistoryTemperatureData(
    int userId, int /*channel*/, const std::string& fileName, const QString& deviceName, QString& folder)
{
    // `folder` is set before the steps that can fail, so it is filled in even when the result is
    // false. The name is checked before it is sent because it also becomes a local file name.
    folder = pyrometerHistoryFolder(deviceName);
    if (!isPlainHistoryFileName(fileName)) {
        Base::Error::SetLastError(kPyrometerErrorModule, MIXEP_PARAMETER_ERROR);
        return false;
    }
    // The name goes into the body as a JSON string, escaped.
    const std::string body = "{\"name\":\t" + Json::valueToQuotedString(fileName.c_str()) + "}";
    return passThrough(userId, "POST", std::string(kPrefix) + "ExportHistoryTemperatureData?format=json", &body,
        kHistoryArea, [&](const unsigned char* bytes, std::size_t size) {
            // Without a folder the path would be relative to the working directory. mkdir creates
            // one level only, so the folder above must already exist.
            if (folder.isEmpty())
                return false;
            const QDir dir(folder);
            if (!dir.exists() && !QDir().mkdir(folder))
                return false;
            const std::string path = Base::UTF8ToLocal(folder.toStdString()) + fileName + ".dat";
            // Bytes ahead of the first magic are dropped so that the file begins with a head: a
            // magic at 40 in a reply of 1000 bytes writes 960. A reply without a magic is saved
            // whole.
            const std::int64_t magic = findPyrometerMagic(bytes, static_cast<std::int64_t>(size));
            const std::size_t start = magic < 0 ? 0 : static_cast<std::size_t>(magic);
            return writeFile(path, bytes + start, size - start);
        });
}

bool exportRawTemperatureData(int userId, int /*channel*/, const QString& pathText)
{
    return passThrough(userId, "GET", std::string(kPrefix) + "ExportRawTemperatureData?format=json", nullptr,
        kRawArea, [&](const unsigned char* bytes, std::size_t size) {
            return writeFile(Base::UTF8ToLocal(pathText.toStdString()) + "_rawTempData.dat", bytes, size);
        });
}

bool isPlainHistoryFileName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and
    // fail the 0x20 test.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

QString deviceFolderName(const QString& deviceName)
{
    QString name = deviceName;
    name.replace('/', '_').replace('\\', '_');
    // As folder names these would mean the base folder itself or its parent, so they become _ and
    // __.
    if (name == "." || name == "..")
        name.fill('_');
    return name;
}

QString pyrometerHistoryFolder(const QString& deviceName)
{
    CSystemConfig* config = systemConfig();
    if (!config)
        return {};
    return QString::fromStdString(config->getDeviceHistoryTempSavedPath()) + deviceFolderName(deviceName) + "/";
}

QString rawExportPathText(const QString& folder, const QString& deviceName)
{
    QString text = folder;
    // An empty folder gets no separator, since that would turn the text into a path from the root.
    if (!text.isEmpty() && !text.endsWith('/') && !text.endsWith('\\'))
        text += '/';
    return text + deviceFolderName(deviceName);
}

} // namespace clientframework
