#pragma once

#include <easylogging++.h>

#include <cstdint>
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
// initFrameworkFirst binds the HTTP listener on the port the host handed
// over with setCaddonServerPorts, or, when it handed none, on the port read
// from "Setup.xml" in the component folder
// "<exe dir>/../UserData/<program file name>/" (false when the file cannot
// be read or the bind fails);
// initFrameworkSecond opens the store ("ServiceData.db" beside it) and runs
// its migrations; initFrameworkLast binds the WebSocket listener and starts
// the site ticks. Until then every route answers 1-500; while closing, 1-13.
// Test builds (platform_Caddon_testing) are steered through Control.h.

using CaddonRebootCallback = void (*)(void* context);
using CaddonCloseCallback = void (*)(void* context);
using CaddonRegisterRccCallback = void (*)(const std::string& name, void* context);
using CaddonLanguageCallback = std::function<void(int)>;

void setCaddonStoragePointer(el::base::type::StoragePointer storage);
// The Http and WebSocket ports the host settled on: its port check may have
// moved them, and it runs on its defaults where its Setup.xml holds no usable
// value. Every later first stage binds these and takes no port from the
// file; 0 for either gives the choice back to the file.
void setCaddonServerPorts(std::uint16_t httpPort, std::uint16_t webSocketPort);
bool initFrameworkFirst(std::string backgroundSoftwareName);
bool initFrameworkSecond();
bool initFrameworkLast(std::string backgroundSoftwareName);
void uninitFramework();
// Why a stage of the current run failed ("the disk is full: ..."), empty
// when none failed or nothing runs.
std::string frameworkStartFailure();
// The stop of uninitFramework for an exit handler: the service stops in
// order, its object is left to the end of the process.
void stopFrameworkAtExit();

void setRebootCallback(CaddonRebootCallback callback, void* context);
void setCloseCallback(CaddonCloseCallback callback, void* context);
void setRegisterRccCallback(CaddonRegisterRccCallback callback, void* context);
void setLanguageCallback(CaddonLanguageCallback callback);
