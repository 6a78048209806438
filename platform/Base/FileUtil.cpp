/*
 * Finds and caches the program's folder, and reports disk space. The cached folder is shared by
 * all threads under g_dirMutex.
 */
#include "platform/Base/FileUtil.h"

#include <cerrno>
#include <climits>
#include <mutex>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Base {
namespace FileUtil {

namespace {
std::mutex g_dirMutex; // guards g_exeDir
std::string g_exeDir;

std::string readExeDir()
{
    char buf[PATH_MAX + 1];
    // readlink adds no closing NUL, so the path is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0)
        return "./";
    std::string path(buf, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    // Keeps the slash: "/opt/app/client" gives "/opt/app/".
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}
} // namespace

std::string GetCurExeDir()
{
    std::lock_guard<std::mutex> lock(g_dirMutex);
    // An empty cache means not read yet, so SetCurExeDir with an empty folder makes the next call
    // read it again.
    if (g_exeDir.empty())
        g_exeDir = readExeDir();
    return g_exeDir;
}

std::string GetCurExeDirUtf8() { return GetCurExeDir(); }

void InitCurExeDirUtf8()
{
    std::lock_guard<std::mutex> lock(g_dirMutex);
    g_exeDir = readExeDir();
}

void SetCurExeDir(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_dirMutex);
    g_exeDir = folder;
    if (!g_exeDir.empty() && g_exeDir.back() != '/')
        g_exeDir.push_back('/');
}

} // namespace FileUtil

namespace DiskDriveUtil {

int GetLocalDriveSpace(const std::string& path, std::uint64_t& totalBytes, std::uint64_t& freeBytes)
{
    struct statvfs st {};
    if (::statvfs(path.empty() ? "." : path.c_str(), &st) != 0)
        return errno ? errno : -1;
    totalBytes = static_cast<std::uint64_t>(st.f_blocks) * st.f_frsize;
    // f_bavail counts the blocks open to unprivileged users, which can be fewer than all free
    // ones.
    freeBytes = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    return 0;
}

} // namespace DiskDriveUtil
} // namespace Base
