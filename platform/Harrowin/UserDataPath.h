#pragma once

#include <mutex>
#include <string>

#include <easylogging++.h>

#include "platform/Base/Singleton.h"

namespace harrowin {

// The client's user-data folders. The root is "../UserData/" beside the
// program folder (parent steps resolved); under it:
//   <name>/                 component folder (settings, database, DESetup.xml,
//                           the log configuration <name>.easylogging.conf)
//   Log/<name>/, Dump/<name>/, Capture/, Video/, PyrometerTemp/
// where <name> is the product name given to init. Paths use "/" and end
// with "/"; every path is empty until init succeeded. Folders are created
// when first asked for. Reached as Base::CSingleton<CUserDataPath>::Instance().
class CUserDataPath {
public:
    static CUserDataPath& Instance() { return Base::CSingleton<CUserDataPath>::Instance(); }

    // Program folder (with or without trailing separator), product name and
    // service name. Creates the root. False when the name is empty or the
    // root cannot be created.
    bool init(const std::string& exeDir, const std::string& softName, const std::string& backgroundName);

    std::string rootPath() const;
    std::string componentPath() const;
    std::string logPath() const;
    std::string dumpPath() const;
    std::string capturePath() const;
    std::string videoPath() const;
    std::string pyrometerTempPath() const;
    std::string logPropertiesPath() const;

    // Writes the logging configuration file when it does not exist yet: the
    // shipped template "maintain/easylogging.conf" of the program folder with
    // "%LOG_PATH%" replaced by the log folder, or a built-in configuration.
    bool createABREMConfigFile(const std::string& exeDir);

private:
    std::string subFolder(const std::string& relative) const;

    mutable std::mutex m_mutex; // guards the three members below
    std::string m_root;
    std::string m_name;
    std::string m_backgroundName;
};

// Makes this library log into the program's logging storage.
void setStoragePointer(el::base::type::StoragePointer storage);

} // namespace harrowin
