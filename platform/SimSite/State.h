#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <json/value.h>

namespace simsite {

// The few writable device settings of the site, in one shared file
// ("site-state.json") that every process of the site reads. Writes are atomic
// (QSaveFile under the writers' lock, a kernel lock on "site-state.json.lock"
// that ends with its holder) and raise the "generation" counter; readers
// reload when the file's time or size changed, checked at most every 200 ms,
// and on refresh().
class State final {
public:
    static State& instance();

    // The value at a path of keys ({"devices", guid, "channels", "1", "basic"});
    // null when absent.
    Json::Value get(const std::vector<std::string>& path);
    // Writes one value at a path and saves the file; false when the file
    // cannot be written.
    bool set(const std::vector<std::string>& path, const Json::Value& value);
    // Reads the value at a path, lets change turn it into the new one and
    // writes that back, all under the writers' lock, so that concurrent
    // updates of several processes (counters) are not lost. When the file
    // cannot be written the new value is still kept in this process's copy
    // and false is returned.
    bool update(const std::vector<std::string>& path, const std::function<Json::Value(const Json::Value&)>& change);
    std::int64_t generation();

    void refresh();

    // The file in use: ATELON_SIM_STATE/site-state.json, else
    // <program dir>/../UserData/Sim/site-state.json. Tests point it elsewhere.
    std::string path();
    void setPath(const std::string& path);

    // Removes the temporary files ("site-state.json.XXXXXX") that writers
    // ended in the middle of a write left beside the file. Under the
    // writers' lock, so no running write loses its own. The number removed.
    int removeLeftoverFiles();

private:
    State() = default;
    void reloadIfChanged(bool force);
    bool writeLocked(const std::vector<std::string>& path, const std::function<Json::Value(const Json::Value&)>& change);

    std::mutex m_mutex; // guards every member below
    std::string m_path;
    Json::Value m_root;
    std::int64_t m_mtime = -1;
    std::int64_t m_size = -1;
    std::chrono::steady_clock::time_point m_lastCheck{};
};

} // namespace simsite
