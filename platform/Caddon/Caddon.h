#pragma once

#include <easylogging++.h>

#include <functional>
#include <string>
#include <vector>

// The service framework library: the local service the client talks to
// (HTTP and WebSocket on 127.0.0.1, sessions, users, system configuration,
// the store). The host starts it in three stages, stops it with
// uninitFramework (after which the stages may run again, as after a port
// change) and hands it four callbacks, which it calls on its own callback
// thread, never inside a call of the host and never after uninitFramework
// returned.
//
// initFrameworkFirst reads the ports from "Setup.xml" in the component
// folder "<exe dir>/../UserData/<program file name>/" and binds the HTTP
// listener (false when the file cannot be read or the bind fails);
// initFrameworkSecond opens the store ("ServiceData.db" beside it) and runs
// its migrations; initFrameworkLast binds the WebSocket listener and starts
// the site ticks. Until then every route answers 1-500; while closing, 1-13.
// Test builds (platform_Caddon_testing) are steered through Control.h.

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
