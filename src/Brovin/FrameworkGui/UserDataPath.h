#pragma once

#include "platform/Base/Singleton.h"

#include <cstddef>
#include <string>

// The service's user-data folders: "<exe>/../UserData/" with "Log/<name>/",
// "Dump/<name>/" and the component folder "<name>/" (settings, logging
// configuration, the "System" database).
class CUserDataPath final : public Base::CSingleton<CUserDataPath> {
public:
    // False when the root or the component and log folders cannot be had
    // (no right, or a plain file of that name); failureText() then says why.
    bool init(const std::string& exeDir, const std::string& name, const std::string& softwareName);
    std::string failureText() const { return m_error; }

    std::string rootPath() const { return m_rootPath; }
    std::string componentPath();
    std::string logPath();
    std::string dumpPath();
    std::string logPropertiesPath();
    // Writes the logging configuration from "<exe>/maintain/easylogging.conf"
    // with its FILENAME lines pointing into today's log folder, at every
    // start, replacing the previous file only once the new one is complete.
    bool createLogPropertiesFile(const std::string& exeDir);

    // "D:/App/Server/../UserData/" -> "D:/App/UserData/".
    static std::string collapseParentSegments(std::string path);

private:
    friend class Base::CSingleton<CUserDataPath>;
    CUserDataPath() = default;

    std::string makeSubFolder(const std::string& sub);

    std::string m_rootPath;
    std::string m_name;
    std::string m_exeDir;
    std::string m_componentPath;
    std::string m_error;
};

// What the service says when it refuses to start because init failed.
std::string userDataRefusalText(const CUserDataPath& paths);

// Loads the logging configuration (first call only) and registers the
// service's format specifiers and the roll-out of full log files.
void initLog(const std::string& configPath);
// initLog with the user-data configuration, then hands the one logging
// storage to the libraries that log inside the service.
void shareLogStorage();
// Copies a full log file to "<file>.<n>" with the first free n from 1.
void rollOutLogFile(const char* fileName, std::size_t size);
