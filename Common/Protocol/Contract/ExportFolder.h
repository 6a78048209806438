#pragma once

// Where the service writes history exports: the folder "Export/" in the
// service's own folder under the shared user-data root. The export route
// writes only there, and the client names its fresh export file there and
// copies the finished file to the place the user chose.

#include <string>

namespace protocol {
namespace contract {

constexpr const char kExportFolderName[] = "Export/";

// The export folder of the service whose folder is `serviceFolder`.
inline std::string ServiceExportFolder(const std::string& serviceFolder)
{
    if (serviceFolder.empty())
        return std::string();
    const bool slash = serviceFolder.back() == '/' || serviceFolder.back() == '\\';
    return serviceFolder + (slash ? "" : "/") + kExportFolderName;
}

// The export folder of the service named `serviceName` (its executable's
// name) under the shared user-data root.
inline std::string ServiceExportFolder(const std::string& userDataRoot, const std::string& serviceName)
{
    if (userDataRoot.empty() || serviceName.empty())
        return std::string();
    const bool slash = userDataRoot.back() == '/' || userDataRoot.back() == '\\';
    return ServiceExportFolder(userDataRoot + (slash ? "" : "/") + serviceName + "/");
}

} // namespace contract
} // namespace protocol
