#pragma once

// A group source made by a test: the groups and elements the "service"
// holds, a body that carries the push it stands for, and a writer that
// records what it was asked to write. Pushes go through the library's
// notification centre like the client's, on the calling thread.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/Quarrin/NotifyCenterManager.h"

namespace scriptedgroups {

struct Body final : protocol::IWebsocketData {
    explicit Body(quarrin::GroupPush p)
        : push(std::move(p))
    {
    }
    void Parse(const cJSON*) override { }
    cJSON* Build() const override { return nullptr; }
    quarrin::GroupPush push;
};

struct Service {
    std::mutex mutex; // guards every member below
    bool answers = true;
    std::vector<quarrin::GroupRecord> groups;
    int groupReads = 0;
    // Elements readElement answers (a new element's full record).
    std::map<std::string, quarrin::GroupElementRecord> elements;
    bool writeAnswer = true;
    std::vector<quarrin::ExtInfoWrite> writes;
    // Runs (once, without the lock) at the start of the next element read.
    std::function<void()> beforeNextRead;
};

inline Service& service()
{
    static Service s;
    return s;
}

inline void install()
{
    {
        Service& s = service();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.answers = true;
        s.groups.clear();
        s.groupReads = 0;
        s.elements.clear();
        s.writeAnswer = true;
        s.writes.clear();
        s.beforeNextRead = nullptr;
    }
    quarrin::GroupSource source;
    source.readGroups = [](std::vector<quarrin::GroupRecord>& out) {
        Service& s = service();
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.groupReads;
        if (!s.answers)
            return false;
        out = s.groups;
        return true;
    };
    source.readElement = [](const std::string&, const std::string& elementGuid, quarrin::GroupElementRecord& out) {
        Service& s = service();
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            hook.swap(s.beforeNextRead);
        }
        if (hook)
            hook();
        std::lock_guard<std::mutex> lock(s.mutex);
        const auto it = s.elements.find(elementGuid);
        if (!s.answers || it == s.elements.end())
            return false;
        out = it->second;
        return true;
    };
    source.readPush = [](const protocol::IWebsocketData& body, quarrin::GroupPush& push) {
        const auto* scripted = dynamic_cast<const Body*>(&body);
        if (!scripted)
            return false;
        push = scripted->push;
        return true;
    };
    source.writeExtInfo = [](const quarrin::ExtInfoWrite& write) {
        Service& s = service();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.writes.push_back(write);
        return s.writeAnswer;
    };
    quarrin::SetGroupSource(std::move(source));
}

inline void uninstall()
{
    quarrin::SetGroupSource(quarrin::GroupSource());
}

inline quarrin::GroupElementRecord camera(
    const std::string& guid, const std::string& name, int sequence, bool online = true)
{
    quarrin::GroupElementRecord e;
    e.guid = guid;
    e.name = name;
    e.type = 1;
    e.sequence = sequence;
    e.online = online;
    e.enable = true;
    e.resourceGuid = "{res-" + guid + "}";
    e.deviceGuid = "{dev-" + guid + "}";
    e.resourceNo = 1;
    return e;
}

// A group whose cameras are named by the letters of `cameras` ("ab": a, b).
inline quarrin::GroupRecord group(
    const std::string& guid, const std::string& name, int sequence, const std::string& cameras = std::string())
{
    quarrin::GroupRecord g;
    g.guid = guid;
    g.name = name;
    g.sequence = sequence;
    g.elementType = 1;
    int i = 0;
    for (char c : cameras) {
        const std::string id(1, c);
        quarrin::GroupElementRecord e = camera(id, id, i++);
        e.groupGuid = guid;
        g.elements.push_back(e);
    }
    return g;
}

inline void setGroups(std::vector<quarrin::GroupRecord> groups)
{
    Service& s = service();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.groups = std::move(groups);
}

// One push through the centre, delivered on this thread.
inline void push(const quarrin::GroupPush& p)
{
    quarrin::CNotifyCenterManager::Instance().addNotify(std::make_shared<Body>(p));
}

inline quarrin::GroupPush pushOf(
    quarrin::GroupPush::Type type, const std::string& group, const std::string& element = std::string())
{
    quarrin::GroupPush p;
    p.type = type;
    p.groupGuid = group;
    p.elementGuid = element;
    return p;
}

// "G1[a,b] G2[]": the groups and their elements' names, in order.
inline std::string listing(const std::vector<std::shared_ptr<orvo7731::IGroup>>& groups)
{
    std::string out;
    for (const auto& g : groups) {
        if (!out.empty())
            out += " ";
        out += g->GetName() + "[";
        bool first = true;
        for (const auto& e : g->GetElements()) {
            out += (first ? "" : ",") + e->GetName();
            first = false;
        }
        out += "]";
    }
    return out;
}

} // namespace scriptedgroups
