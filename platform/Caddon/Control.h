#pragma once

// Test control of the service, compiled into test builds only (the target
// platform_Caddon_testing, which defines CADDON_TEST_CONTROL); the shipped
// service (platform_Caddon) has none of it and reads no test setting.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace caddon {
namespace control {

// Where the stages look for Setup.xml and keep ServiceData.db, instead of
// "<exe dir>/../UserData/<program name>/". Set before initFrameworkFirst.
void setComponentFolder(const std::string& folder);

// The stages: make one fail, and the record of every library call
// ("initFrameworkFirst", "setCloseCallback", ...), as the service host's
// tests read them.
enum class Stage { First, Second, Last };
void setStageResult(Stage stage, bool ok);
std::vector<std::string> recordedCalls();
void clearRecordedCalls();

// Fire a callback on the library's own thread; returns once it returned.
// False when no callback of that kind is set.
bool fireReboot();
bool fireClose();
bool fireRegisterRcc(const std::string& name);
bool fireLanguage(int language);

// The migration of initFrameworkSecond waits while held (preinfo answers
// 1-500 meanwhile).
void holdMigration(bool hold);
// The service clock: fixed at `msSinceEpoch` (a jump of the wall clock:
// idle times and time-outs do not see it), then moved on by `deltaMs` (time
// passing: the steady clock they are measured on moves on with it).
void setClockMs(std::int64_t msSinceEpoch);
void advanceClockMs(std::int64_t deltaMs);
// One push envelope {"guid","type","data"} built from `type` and the JSON
// object text `data`; to one session, or to every logged-in one when
// `sessionId` is empty.
bool injectPush(const std::string& type, const std::string& dataJson, bool binary, const std::string& sessionId = std::string());
// The next store transaction of that name waits inside, after its work and
// before its commit, until released.
void pauseInTransaction(const std::string& name, bool pause);
// Called on the store's thread with the name each time a transaction starts
// waiting there (the test host prints it, so that a test acts only once the
// transaction is held); an empty function removes it.
void setTransactionHeldCallback(std::function<void(const std::string&)> callback);
// One tick of the site thread now (idle expiry runs on it).
void runSiteTick();
// The ports bound now (0 when not bound).
std::uint16_t httpPort();
std::uint16_t webSocketPort();
// The current sessions' ids (logged-in only).
std::vector<std::string> sessionIds();

} // namespace control
} // namespace caddon
