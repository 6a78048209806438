/*
 * Asks statfs for the type of a path, climbing to the parent until one answers, and compares the
 * result with the known remote and user-space types.
 */
#include "platform/os/FileSystem.h"

#include <sys/vfs.h>

namespace os {

namespace {

// statfs magic numbers of the mounts that are not on this machine's disks.
constexpr unsigned long kNfs = 0x6969;
constexpr unsigned long kSmb = 0x517B;
constexpr unsigned long kCifs = 0xFF534D42;
constexpr unsigned long kSmb2 = 0xFE534D42;
constexpr unsigned long kFuse = 0x65735546;

// Works on the text only: "/a/b/" gives "/a", "/a" gives "/", and a relative name without a slash
// gives an empty text, which ends the climb.
std::string parentOf(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const std::size_t slash = p.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : p.substr(0, slash);
}

} // namespace

bool FileSystemType(const std::string& path, long& type)
{
    std::string p = path;
    while (!p.empty()) {
        struct statfs info {};
        if (::statfs(p.c_str(), &info) == 0) {
            type = static_cast<long>(info.f_type);
            return true;
        }
        // The parent of "/" is "/" again, so the loop would not end without this.
        if (p == "/")
            break;
        p = parentOf(p);
    }
    return false;
}

bool IsNetworkFileSystem(const std::string& path)
{
    long type = 0;
    if (!FileSystemType(path, type))
        return false;
    const unsigned long t = static_cast<unsigned long>(type) & 0xFFFFFFFFul;
    return t == kNfs || t == kSmb || t == kCifs || t == kSmb2 || t == kFuse;
}

} // namespace os
