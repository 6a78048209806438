#pragma once

// Values that the client and the local service must agree on, kept once so
// that neither side writes them a second time.

#include <cstdint>

#include "Common/Protocol/Contract/RouteTable.h"

namespace protocol {
namespace contract {

// --- Transport ------------------------------------------------------------
constexpr const char* kApiPrefix = routes::kPathPrefix; // "/atelon/v1/"
// Both listeners are bound to the loopback address only.
constexpr const char kServiceHost[] = "127.0.0.1";
constexpr std::uint16_t kDefaultHttpPort = 8080;

// Query keys and the method markers of the tunnelled methods.
constexpr const char kQuerySid[] = "SID";
constexpr const char kQuerySessionId[] = "sessionID";
constexpr const char kQueryMtGet[] = "MT=GET";
constexpr const char kQueryMtDelete[] = "MT=DELETE";

// Content type of every request body; the service also accepts it without
// the quotes around the charset.
constexpr const char kRequestContentType[] = "application/json; charset=\"UTF-8\"";
constexpr const char kJsonReplyContentType[] = "application/json; charset=UTF-8";
// What marks a JSON reply (substring test on the reply's content type).
constexpr const char kJsonContentTypeMark[] = "application/json";
constexpr const char kJpegContentType[] = "image/jpeg";

// Envelopes: reply {"code":"m-c","msg","data"}, push {"guid","type","data"}.
constexpr const char kSuccessCode[] = "0-0";

// First byte of a binary push: the rest is the AES text of the envelope.
constexpr char kBinaryPushMark = '0';

// --- Session cryptography -------------------------------------------------
// SHA-256 rounds of the three digests.
constexpr int kSessionKeyRounds = 10;
constexpr int kTokenHashRounds = 1;
constexpr int kPasswordDigestRounds = 100;
// Digest bytes 0..15 are the AES key, 16..31 the IV.
constexpr std::size_t kAesKeyBytes = 16;
constexpr std::size_t kAesIvBytes = 16;
constexpr std::size_t kSessionDigestBytes = kAesKeyBytes + kAesIvBytes;
// The key ingredient: 24 printable ASCII characters, 32 once in Base64.
constexpr std::size_t kIngredientChars = 24;
constexpr std::size_t kIngredientBase64Chars = 32;
// Environment setting that replaces the built-in ingredient.
constexpr const char kIngredientSetting[] = "ATELON_SESSION_INGREDIENT";
// Id of the client's ECDH key pair in the base library's ECDH singleton.
constexpr const char kClientKeyId[] = "1";
// Password digest: Sha256AndBase64(password, 100) is always 44 characters.
constexpr std::size_t kPasswordDigestChars = 44;
// Session ids are 128 random bits as 32 hex characters; plain tokens are 32
// random bytes in Base64.
constexpr std::size_t kSessionIdBytes = 16;
constexpr std::size_t kPlainTokenBytes = 32;

// --- Session timing -------------------------------------------------------
// Allowed distance between a SID's or sInfo's time and the service clock.
constexpr int kTimeWindowSeconds = 120;
constexpr int kKeepAliveIntervalMs = 40000;
constexpr int kQuickKeepAliveMs = 500;
constexpr int kServiceIdleExpiryMs = 130000;
constexpr int kPreSessionLifetimeSeconds = 300;
constexpr int kMaxPreSessions = 256;
constexpr int kLockOutFailures = 5;
constexpr int kLockOutSeconds = 600;

// --- Values -------------------------------------------------------------
enum Language : int { kLanguageEnglish = 0, kLanguageChinese = 1 };
// Wire user types; the client reads any other value as an operator.
enum UserWireType : int { kSuperUser = 1, kAdministrator = 2, kOperator = 3 };

// --- Error pairs ------------------------------------------------------------
// Module 1: the service's own pairs.
constexpr int kServiceModule = 1;
constexpr int kCodeTimeWindow = 12;  // SID or sInfo time outside the window
constexpr int kCodeClosing = 13;     // service closing
constexpr int kCodeBadRequest = 400;
constexpr int kCodeUnauthorised = 401;
constexpr int kCodeForbidden = 403;
constexpr int kCodeNotFound = 404;
constexpr int kCodeInitialising = 500;
// Module 2: the client's own checks.
constexpr int kClientModule = 2;
constexpr int kCodeNetworkDisconnected = 801; // refused by the circuit breaker
// Module 64: the network library; the code is its result or the HTTP status.
constexpr int kNetworkModule = 64;
constexpr int kCodeWebSocketNotEstablished = 7;
// Module 17: AES parameters and session cryptography, set by the client.
//   1 no parameters, 2 bad key or IV length, 3 cipher failure, 4 bad input
//   (the base library's own codes), 6 no session key or IV ("null aes
//   params."), 7 an encryption for a request failed (nothing is sent),
//   8 a field of a reply did not decrypt (the request fails).
constexpr int kAesModule = 17;
constexpr int kAesNoParams = 1;
constexpr int kAesBadKeyLength = 2;
constexpr int kAesCipherFailure = 3;
constexpr int kAesBadInput = 4;
constexpr int kAesNullSessionParams = 6;
constexpr int kAesEncryptFailed = 7;
constexpr int kAesDecryptFailed = 8;
// Module 17 from the service: the device family. The service answers a
// device or channel that is not (or no more) added with this pair; the
// client reads it as the object gone (a play window stops asking).
constexpr int kDeviceModule = 17;
constexpr int kCodeDeviceOrChannelGone = 4514;

} // namespace contract
} // namespace protocol
