/*
 * Turns a registry-style Run key path into an autostart folder and writes or removes entries
 * there. The constructor does all the checking and leaves m_folder empty for a key it does not
 * accept; setValue and deleteValue then return false without touching the disk.
 */
#include "src/Brovin/FrameworkGui/RegModify.h"

#include "platform/os/OsUtil.h"

#include <algorithm>
#include <cctype>

namespace serverframework {

namespace {
const char* const kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

bool equalsNoCase(const std::string& a, const std::string& b)
{
    // Sizes are compared first because std::equal reads as many characters from b as a has. The
    // casts matter too: tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

CRegModify::CRegModify(const std::string& keyPath, int view)
{
    // Only the first backslash splits: "HKEY_CURRENT_USER\SOFTWARE\Microsoft" gives the root
    // "HKEY_CURRENT_USER" and the sub key "SOFTWARE\Microsoft".
    const std::size_t slash = keyPath.find('\\');
    if (slash == std::string::npos)
        return;
    const std::string root = keyPath.substr(0, slash);
    const std::string sub = keyPath.substr(slash + 1);
    if (root.empty() || sub.empty() || (view != 0 && view != 1))
        return;
    // Registry key names are case-insensitive; only the Run key has a
    // counterpart on this platform.
    if (!equalsNoCase(sub, kRunKey))
        return;
    // Only HKEY_LOCAL_MACHINE selects the machine-wide folder; every other root, HKEY_USERS
    // included, gets the per-user one.
    m_folder = os::AutoStartFolder(rootKeyFromName(root) == RootKey::LocalMachine);
}

CRegModify::~CRegModify() = default;

bool CRegModify::setValue(const std::string& name, const std::string& data)
{
    return isOpen() && os::WriteAutoStartEntry(m_folder, name, data);
}

bool CRegModify::deleteValue(const std::string& name)
{
    return isOpen() && os::RemoveAutoStartEntry(m_folder, name);
}

CRegModify::RootKey CRegModify::rootKeyFromName(const std::string& rootName)
{
    if (rootName == "HKEY_CLASSES_ROOT")
        return RootKey::ClassesRoot;
    if (rootName == "HKEY_CURRENT_CONFIG")
        return RootKey::CurrentConfig;
    if (rootName == "HKEY_CURRENT_USER")
        return RootKey::CurrentUser;
    if (rootName == "HKEY_LOCAL_MACHINE")
        return RootKey::LocalMachine;
    if (rootName == "HKEY_USERS")
        return RootKey::Users;
    // Unknown names count as the current user, the narrower scope.
    return RootKey::CurrentUser;
}

} // namespace serverframework
