#pragma once

#include <string>

namespace os {

// True when `path` (or, for a path not made yet, its nearest existing
// parent) lies on a network or user-space mount: NFS, SMB, CIFS, SMB2 or
// FUSE. False for local file systems and when nothing of the path exists.
bool IsNetworkFileSystem(const std::string& path);

// The file-system type magic of statfs for `path` (as above); false when
// it cannot be read.
bool FileSystemType(const std::string& path, long& type);

} // namespace os
