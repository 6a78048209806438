#pragma once

#include <easylogging++.h>

#include <functional>
#include <string>
#include <vector>

// The service framework library: the servers the client talks to run inside
// it. The service starts it in three stages, stops it with uninitFramework
// and hands it four callbacks, which it may call on its own threads.
//
// This build hosts no servers yet: the stages succeed unless a test (or the
// CADDON_FAIL_STAGE setting) makes one fail, and the callbacks are fired on
// the library's own thread on request.

using CaddonRebootCallback = void (*)(void* context);
using CaddonCloseCallback = void (*)(void* context);
using CaddonRegisterRccCallback = void (*)(const std::string& name, void* context);
using CaddonLanguageCallback = std::function<void(int)>;

void setCaddonStoragePointer(el::base::type::StoragePointer storage);
bool initFrameworkFirst(std::string backgroundSoftwareName);
bool initFrameworkSecond();
bool initFrameworkLast(std::string backgroundSoftwareName);
void uninitFramework();

void setRebootCallback(CaddonRebootCallback callback, void* context);
void setCloseCallback(CaddonCloseCallback callback, void* context);
void setRegisterRccCallback(CaddonRegisterRccCallback callback, void* context);
void setLanguageCallback(CaddonLanguageCallback callback);

namespace caddon {

// Observation and control of the library, for tests and for simulated runs.
//
// Every call above is recorded as one line ("initFrameworkFirst",
// "setCloseCallback", ...). With the environment variable CADDON_TRACE naming
// a file, each line is also appended there, so a test can watch a separate
// service process. CADDON_FAIL_STAGE = "first", "second" or "last" makes that
// stage fail; CADDON_FIRE = "close", "reboot", "rcc:<name>" or
// "language:<n>" fires that callback once, on the library's thread, after
// the language callback was registered.
std::vector<std::string> recordedCalls();
void clearRecordedCalls();

enum class Stage { First, Second, Last };
void setStageResult(Stage stage, bool ok);

// Fire a callback on the library's own thread; the call returns once the
// callback has returned. False when no callback of that kind is set.
bool fireReboot();
bool fireClose();
bool fireRegisterRcc(const std::string& name);
bool fireLanguage(int language);

} // namespace caddon
