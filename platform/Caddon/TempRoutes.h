#pragma once

// The temperature routes: the real-time request (accepted), the history of
// one rule of a camera by bucket kind or raw, its size followed by the
// stream of its records to the requesting session, the export of its
// records into a CSV file inside the service's export folder, and the
// catalogue of devices, channels and rules with stored history. History,
// stream, export and catalogue need "HistroyTempSearch" (the dispatcher
// checks it); only cameras the user may see are answered or listed.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Caddon/ServiceTypes.h"

namespace caddon {

class CDeviceRepository;
class CPushHub;
class CResourceAccess;
class CTempRepository;

// The pairs of module 19.
namespace temperror {
constexpr int kModule = 19;
constexpr int kUnknownTarget = 4700;
constexpr int kExportPathRefused = 4701;
} // namespace temperror

// At most this many samples per rule in one reply, stream or export; a
// longer query answers 1-400 with the count as its "msg".
constexpr std::int64_t kMaxHistorySamples = 100000;
// Records per "HistoricalTempMessage".
constexpr std::size_t kStreamBatch = 500;

// Where an export may be written: `exportFolder` (with its final "/") and
// the request's "FilePath". A bare file name, or a path whose parent is the
// export folder once resolved; the name ends in ".csv"; no ".." anywhere; an
// existing file must be a regular file, not a symbolic link. On success
// `target` is the file's full path inside the folder.
bool ResolveExportPath(const std::string& exportFolder, const std::string& filePath, std::string& target);

// The service's export folder: "Export/" in `componentFolder`. Ends in "/".
std::string ExportFolderOf(const std::string& componentFolder);

// Removes the temporary files that exports into `exportFolder` left when
// the service ended before their rename; returns how many. Only while no
// export runs (at start, or under the export lock).
int RemoveStaleExportParts(const std::string& exportFolder);

class CTempRoutes final {
public:
    CTempRoutes(CTempRepository& temps, CDeviceRepository& devices, const CResourceAccess& access,
                CPushHub& pushes, std::string exportFolder);

    HttpReply RealTime(const RouteCall& call); // CRealTimeTempComm
    HttpReply History(const RouteCall& call);  // CHistoricalTempComm
    HttpReply Stream(const RouteCall& call);   // CHistoricalTempLongTimeComm
    HttpReply Export(const RouteCall& call);   // CHistoricalTempExportComm
    HttpReply Rules(const RouteCall& call);    // CHistoricalRulerComm

    const std::string& exportFolder() const { return m_exportFolder; }

private:
    CTempRepository& m_temps;
    CDeviceRepository& m_devices;
    const CResourceAccess& m_access;
    CPushHub& m_pushes;
    const std::string m_exportFolder;
    // One export at a time: each adds to a file's current content.
    std::mutex m_exportMutex;
};

} // namespace caddon
