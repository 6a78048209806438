#pragma once

#include <string>

namespace serverframework {

// Named values under a settings key, written the way this platform starts
// programs at log-on: the machine-wide or per-user Run key maps to the XDG
// autostart folder of the same scope, and each value is one ".desktop" entry
// whose command is the value's data.
class CRegModify {
public:
    enum class RootKey { ClassesRoot, CurrentConfig, CurrentUser, LocalMachine, Users };

    // keyPath: "<root name>\<sub key>"; view 0 (32-bit) or 1 (64-bit) -- both
    // name the same folder here; any other view, a path without a backslash,
    // an empty root or sub key, or a key other than the Run key holds nothing.
    CRegModify(const std::string& keyPath, int view);
    virtual ~CRegModify();

    bool isOpen() const { return !m_folder.empty(); }
    std::string folder() const { return m_folder; }
    // False when no key is held or the entry could not be written/removed.
    bool setValue(const std::string& name, const std::string& data);
    bool deleteValue(const std::string& name);

    static RootKey rootKeyFromName(const std::string& rootName);

private:
    std::string m_folder;
};

} // namespace serverframework
