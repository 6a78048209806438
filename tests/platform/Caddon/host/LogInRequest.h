#pragma once

// The client's half of the log-in exchange, for the programs that drive the
// service over HTTP without the client: the preinfo reply read, and the
// log-in (or registration) body sealed the way the client seals it.

#include <ctime>
#include <string>

#include "platform/Base/Encrypt.h"

namespace caddontest {

// What a preinfo reply hands the client; empty fields where the reply lacks
// them.
struct PreInfo {
    std::string sessionId;
    std::string serverPublicKey;
    std::time_t serverTime = 0;
};

PreInfo ReadPreInfo(const std::string& replyBody);

// The log-in (or registration) body around an sInfo already sealed:
// {"userRequestInfo":{"sInfo","clientPublicKey","languageType":0}}.
std::string LogInBodyText(const std::string& sInfo, const std::string& clientKey);

// {"userRequestInfo":{"sInfo","clientPublicKey","languageType":0}} for
// `name` and `password` in the pre-session of `pre`, sealed at `now`: the
// session key is agreed into `aes` with the client's ECDH key `keyId`.
// False when the key cannot be agreed or the sInfo not made.
bool MakeLogInBody(std::string& body, Base::Encrypt::CAES& aes, const std::string& keyId, const PreInfo& pre,
                   const std::string& name, const std::string& password, std::time_t now);

} // namespace caddontest
