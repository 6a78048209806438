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

} // namespace ProcessUtil
} // namespace Base
