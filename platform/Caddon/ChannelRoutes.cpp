/*
 * Answers the channel requests: a channel's description, and its picture either freshly taken or
 * read from the store. Each request finds the device, then the channel, then checks the session's
 * access before any data is returned. A picture read serves the stored file when there is one and
 * otherwise falls through to rendering, which also stores the new image. The database row holds
 * only a storage key; the bytes are in a file below one of the storage roots, so file and row are
 * changed in a fixed order.
 */
#include "platform/Caddon/ChannelRoutes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/HTTP/ChannelJSONStruct.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/ResourceAccess.h"
#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Clock.h"

namespace caddon {

namespace {

namespace c = protocol::contract;
namespace e = deviceerror;

// Picture replies are bounded (the client reads the whole body at once).
constexpr std::size_t kMaxPictureBytes = 16u << 20;
// Channel pictures live in this folder of a storage root; the storage key is
// kPictureFolder + "<picture GUID>.jpg".
constexpr const char kPictureFolder[] = "channels/";
constexpr const char kPictureSuffix[] = ".jpg";

// The roots in rowid order. The order matters: Store writes below the first one, while ReadStored
// tries them in turn.
std::vector<std::string> StorageRoots(const CStore& store)
{
    std::vector<std::string> roots;
    store.Read([&](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        db.Execute("SELECT path FROM storage_roots ORDER BY rowid", {}, rs);
        for (; !rs.IsEOF(); rs.Next()) {
            // A root gets its closing slash here because callers append the storage key directly:
            // "/data" becomes "/data/", then "/data/channels/<GUID>.jpg".
            std::string path = rs.GetString(0);
            if (!path.empty() && path.back() != '/')
                path.push_back('/');
            roots.push_back(std::move(path));
        }
        return true;
    });
    return roots;
}

// A key this route wrote: the folder, a GUID, the suffix; never anything
// that could leave the root.
bool IsPictureKey(const std::string& key)
{
    const std::string folder(kPictureFolder);
    const std::string suffix(kPictureSuffix);
    // The size test comes first so that the folder and suffix cannot overlap and the name between
    // them is not empty: 9 + 4 characters, so a key of 13 or fewer is refused.
    if (key.size() <= folder.size() + suffix.size() || key.compare(0, folder.size(), folder) != 0 ||
        key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    // For "channels/3F2A-01.jpg" (20 characters) this takes 20 - 9 - 4 = 7 characters, "3F2A-01".
    // Neither a dot nor a slash is in the accepted set, so "channels/../x.jpg" fails.
    const std::string name = key.substr(folder.size(), key.size() - folder.size() - suffix.size());
    return name.find_first_not_of("0123456789ABCDEFabcdef-") == std::string::npos;
}

bool ReadWhole(const std::string& path, std::string& bytes)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The checks use the open descriptor, not the path, so they describe the very file that is
    // read. An empty file counts as no picture.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
              static_cast<std::uint64_t>(st.st_size) <= kMaxPictureBytes;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        // A read may return fewer bytes than asked, so it continues from `done`. A return of 0
        // before the full size means the file shrank, and the whole read fails.
        while (ok && done < bytes.size()) {
            const ssize_t n = ::read(fd, &bytes[done], bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            if (ok)
                done += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    // A partly filled buffer must not reach the caller, which may go on to try the next root.
    if (!ok)
        bytes.clear();
    return ok;
}

// Writes a new file through a temporary name and a rename, so a reader never
// sees half a picture.
bool WriteNew(const std::string& path, const std::string& bytes)
{
    const std::string temp = path + ".part";
    // O_EXCL refuses an existing temporary file instead of writing into it.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so that after a crash the final name does not stand
    // for unwritten content.
    ok = ok && ::fsync(fd) == 0;
    // The close stands first in the condition so that the descriptor is released even when an
    // earlier step failed.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

// The stored picture's bytes, from whichever root holds its key.
bool ReadStored(const CStore& store, const std::string& channelGuid, std::string& bytes)
{
    std::optional<ChannelPictureRow> row;
    store.Read([&](Ostrel::CSQLite3Conn& db) {
        row = devicestore::FindChannelPicture(db, channelGuid);
        return true;
    });
    if (!row || !IsPictureKey(row->storageKey))
        return false;
    // The key does not say which root holds the file, so a root without it is simply passed over.
    for (const std::string& root : StorageRoots(store))
        if (ReadWhole(root + row->storageKey, bytes))
            return true;
    return false;
}

// Keeps `bytes` as the channel's picture: a new file under the first root,
// the row replaced, the old file removed once the row names the new one.
bool Store(CStore& store, const std::string& channelGuid, const std::string& bytes, std::int64_t capturedAt)
{
    const std::vector<std::string> roots = StorageRoots(store);
    if (roots.empty())
        return false;
    const std::string folder = roots.front() + kPictureFolder;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    ChannelPictureRow row;
    row.channelGuid = channelGuid;
    // Each picture gets a fresh GUID, so the old file stays readable under its own name until the
    // row has changed.
    row.storageKey = std::string(kPictureFolder) + Base::GuidUtil::CreateGuid() + kPictureSuffix;
    row.capturedAt = capturedAt;
    row.size = static_cast<std::int64_t>(bytes.size());
    const std::string path = roots.front() + row.storageKey;
    if (!WriteNew(path, bytes))
        return false;
    std::optional<ChannelPictureRow> old;
    // The old row is fetched in the same write that replaces it, since its key is needed
    // afterwards to remove the file.
    const bool stored = store.Write("channel picture", [&](Ostrel::CSQLite3Conn& db) {
        old = devicestore::FindChannelPicture(db, channelGuid);
        devicestore::PutChannelPicture(db, row);
        return true;
    });
    // No row names the new file, so it is removed; the previous row and picture stay in use.
    if (!stored) {
        ::unlink(path.c_str());
        return false;
    }
    // The old key is checked before it becomes part of a path to delete. It may lie below any
    // root, so the removal is tried in each, and a missing file is ignored.
    if (old && IsPictureKey(old->storageKey) && old->storageKey != row.storageKey)
        for (const std::string& root : roots)
            ::unlink((root + old->storageKey).c_str());
    return true;
}

} // namespace

CChannelRoutes::CChannelRoutes(CDeviceRepository& devices, const CResourceAccess& access)
    : m_devices(devices), m_access(access), m_renderer(RenderChannelJpeg)
{
}

void CChannelRoutes::SetRendererForTesting(Renderer renderer)
{
    // An empty renderer restores the normal one, so m_renderer can always be called.
    m_renderer = renderer ? std::move(renderer) : Renderer(RenderChannelJpeg);
}

HttpReply CChannelRoutes::Info(const RouteCall& call)
{
    const std::optional<DeviceRow> device = m_devices.Find(call.params.at(0));
    const std::optional<ChannelRow> channel =
        device ? m_devices.FindChannel(device->guid, call.params.at(1)) : std::nullopt;
    // Without a device the channel is empty too, so this one test covers both and `device` may be
    // dereferenced below.
    if (!channel)
        return EnvelopeReply(e::kModule, e::kGone, device ? "unknown channel" : "unknown device");
    // Seen through an entry on this camera or on its device.
    if (!m_access.Sees(*call.session, {device->guid, channel->guid, ElementGuidOf(m_devices.store(), channel->guid)}))
        return EnvelopeReply(c::kServiceModule, c::kCodeForbidden, "permission refused");
    auto data = std::make_shared<protocol::ChannelInfoData>();
    protocol::ChannelInfo& info = data->channelInfo;
    info.name = channel->name;
    info.type = channel->type;
    info.no = channel->no;
    info.enable = channel->enable;
    // Worked out at the time of the request, unlike the neighbouring values, which are copied from
    // the channel's row.
    info.online = DeviceOnlineNow(*device);
    info.support = channel->support;
    info.support1 = channel->support1;
    info.support2 = channel->support2;
    info.support4 = channel->support4;
    info.multiStreamProto = channel->multiStreamProto;
    info.enablePicture = channel->enablePicture;
    info.enableAddInfo = channel->enableAddInfo;
    return SuccessReply(data);
}

HttpReply CChannelRoutes::TakePicture(const RouteCall& call) { return Picture(call, true); }

HttpReply CChannelRoutes::ReadPicture(const RouteCall& call) { return Picture(call, false); }

// With `renew` the stored picture is skipped and a new one is rendered; without it, rendering is
// the fallback.
HttpReply CChannelRoutes::Picture(const RouteCall& call, bool renew)
{
    const std::optional<DeviceRow> device = m_devices.Find(call.params.at(0));
    if (!device)
        return EnvelopeReply(e::kModule, e::kGone, "unknown device");
    // An RS-485 device has no video channel at all: it is answered before
    // its channels are looked at.
    if (IsSerialDevice(*device)) {
        // Permission is checked first here as well, so a session without it is refused rather than
        // told that there is no picture.
        if (!m_access.Holds(*call.session, c::kFuncChannelPicture, AccessGuidsOf(m_devices.store(), device->guid)))
            return EnvelopeReply(c::kServiceModule, c::kCodeForbidden, "permission refused");
        return EnvelopeReply(e::kModule, e::kNoPicture, "the channel has no picture");
    }
    const std::optional<ChannelRow> channel = m_devices.FindChannel(device->guid, call.params.at(1));
    if (!channel)
        return EnvelopeReply(e::kModule, e::kGone, "unknown channel");
    // The camera is named by its element GUID (or, without a group, by its
    // channel GUID).
    const std::vector<std::string> camera {ElementGuidOf(m_devices.store(), channel->guid), channel->guid};
    if (!m_access.Holds(*call.session, c::kFuncChannelPicture, camera))
        return EnvelopeReply(c::kServiceModule, c::kCodeForbidden, "permission refused");

    std::string bytes;
    // This comes before the online check, so a stored picture is still served while the device is
    // offline.
    if (!renew && ReadStored(m_devices.store(), channel->guid, bytes))
        return RawReply(std::move(bytes), c::kJpegContentType);
    if (!DeviceOnlineNow(*device))
        return EnvelopeReply(e::kModule, e::kUnreachable, "the device does not answer");
    const std::int64_t nowMs = simsite::Clock::nowMs();
    // An oversized image is refused before it is stored, because ReadWhole applies the same limit
    // and would not read it back.
    if (!m_renderer(*device, *channel, nowMs, bytes) || bytes.empty() || bytes.size() > kMaxPictureBytes)
        return EnvelopeReply(e::kModule, e::kNoPicture, "the channel gave no picture");
    // The renderer takes milliseconds, the row whole seconds: 1700000000999 is kept as 1700000000.
    // A failed store is only logged, and the caller still gets the picture.
    if (!Store(m_devices.store(), channel->guid, bytes, nowMs / 1000))
        LOG(WARNING) << "Failed to store a channel picture. [channel-" << channel->guid << "] [errno-" << errno
                     << "]";
    return RawReply(std::move(bytes), c::kJpegContentType);
}

} // namespace caddon
