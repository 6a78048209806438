#pragma once

// The client's copy of the service's group lists, kept while it is known to
// be current: the service pushes every change of groups, elements and
// devices over the client's long connection, so a list read while that
// channel is open stays true until the next such push. The logic models
// read through it, so that a page that lists the groups again does not ask
// the service again.
//
// The copy is trusted only while the push channel is open; it is dropped
// when the channel opens or closes and on every push but the temperature,
// alarm and network figures, so that a list changed by any push is read
// afresh. A list read while a push came in is not kept.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace protocol {
struct GroupListData;
struct QueryGroupCondition;
} // namespace protocol

namespace Dorvane {

class CGroupListCopy final {
public:
    static CGroupListCopy& Instance();

    CGroupListCopy() = default;
    CGroupListCopy(const CGroupListCopy&) = delete;
    CGroupListCopy& operator=(const CGroupListCopy&) = delete;

    // The groups the condition asks for: the kept list while it is current,
    // else the service's answer (kept when the channel stayed open and no
    // push came in meanwhile). Null when the service did not answer.
    std::shared_ptr<const protocol::GroupListData> read(const protocol::QueryGroupCondition& cond);

    // Whether the service's pushes of the current session reach the client.
    void setPushChannelOpen(bool open);
    // One push of that type (its wire type name) has come in.
    void onPush(const std::string& type);

    // Counts every drop of the copy, for tests waiting on a push.
    std::uint64_t generation() const;

private:
    using Key = std::tuple<bool, int, std::vector<std::string>>;
    void dropLocked();

    mutable std::mutex m_mutex; // guards the members below
    bool m_channelOpen = false;
    std::uint64_t m_generation = 0;
    std::map<Key, std::shared_ptr<const protocol::GroupListData>> m_lists;
};

} // namespace Dorvane
