#pragma once

// The push channel's side of the service: WebSocket connections bound to
// the session their SID opened (a second connection of the same session
// replaces the first), one bounded send queue per connection (a connection
// whose queue overflows is closed and logged), text and binary frames.
// Frames from clients are ignored.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace caddon {

class CPushHub {
public:
    // Seals a push envelope for a binary frame of one session: "0" followed
    // by the AES text of the envelope under the session key (empty: the
    // session is gone, nothing is sent).
    using Sealer = std::function<std::string(const std::string& sessionId, const std::string& envelope)>;
    // Which sessions a push reaches (by session id).
    using Audience = std::function<bool(const std::string& sessionId)>;

    virtual ~CPushHub() = default;

    // Sends one envelope to every bound connection whose session passes
    // `audience` (null: every session), as a text frame or, when `binary`,
    // as the sealed binary frame of each session.
    virtual void Push(const std::string& envelope, bool binary, const Audience& audience = nullptr) = 0;
    // To one session only.
    virtual void PushTo(const std::string& sessionId, const std::string& envelope, bool binary) = 0;
    // Closes the connection bound to the session (normal close), if any.
    virtual void CloseSession(const std::string& sessionId) = 0;
    // Closes every connection.
    virtual void CloseAll() = 0;
    // Ids of the sessions with a connection now.
    virtual std::vector<std::string> ConnectedSessions() const = 0;
};

} // namespace caddon
