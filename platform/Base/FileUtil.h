#pragma once

#include <cstdint>
#include <string>

namespace Base {
namespace FileUtil {

// The folder of the running program, ending with "/". Tests and hosts may
// fix it with SetCurExeDir (a later call to InitCurExeDirUtf8 re-reads it).
std::string GetCurExeDir();
std::string GetCurExeDirUtf8();
void InitCurExeDirUtf8();
void SetCurExeDir(const std::string& folder);

} // namespace FileUtil

namespace DiskDriveUtil {

// Total and free bytes of the file system that holds `path`; returns 0 on
// success, non-zero (errno) when the path cannot be queried.
int GetLocalDriveSpace(const std::string& path, std::uint64_t& totalBytes, std::uint64_t& freeBytes);

} // namespace DiskDriveUtil
} // namespace Base
