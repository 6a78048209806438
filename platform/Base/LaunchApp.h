#pragma once

// Starting another program of the installation, detached from this one.

#include <functional>

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Base {
namespace ProcessUtil {

// Starts `program` with `arguments` as a detached process: no shell, each
// argument handed over as it is, so blanks or quotes in the program's folder
// or an argument never start another program. True when it started.
bool LaunchApp(const QString& program, const QStringList& arguments);

// Replaces the starting of programs (null restores it); the replacement
// receives what would be started and gives the result.
using LaunchAppFunction = std::function<bool(const QString& program, const QStringList& arguments)>;
void SetLaunchAppForTesting(LaunchAppFunction launcher);

// A started program that the caller follows: its process id (0 none).
struct ProcessHandle {
    qint64 pid = 0;
};

// Starts `program` with `arguments` as LaunchApp does, for a program whose
// window the caller embeds and which it ends itself: the handle gets the
// process id. The three flags are kept for the callers' sake and not read.
// False when it did not start.
bool LaunchEmbeddedApp(
    const QString& program, const QStringList& arguments, bool flag1, bool flag2, bool flag3, ProcessHandle& handle);
qint64 GetProcId(const ProcessHandle& handle);
// Ends the process of that id with SIGTERM; with `wait`, waits up to
// `waitMs` for it to go. The exit code is kept for the callers' sake. False
// for an id below 1 or when the signal cannot be sent.
bool KillProcessById(qint64 pid, int exitCode, bool wait, int waitMs = 3000);

// Replaces the embedded start (null restores it).
using LaunchEmbeddedAppFunction
    = std::function<bool(const QString& program, const QStringList& arguments, qint64& pid)>;
void SetLaunchEmbeddedAppForTesting(LaunchEmbeddedAppFunction launcher);

} // namespace ProcessUtil
} // namespace Base
