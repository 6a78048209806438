#pragma once

// Opening a file or folder of this machine with the desktop's handler.

#include <functional>

#include <QtCore/QString>
#include <QtCore/QUrl>

namespace os {

// Opens `path` (a full local path) with the desktop's handler for it. The
// address is made with QUrl::fromLocalFile, so blanks, "#" and "%" in the
// path stay part of it. Local files go to "xdg-open": false when it is
// missing or ends with a failure (no program for the file type) within a few
// seconds, true when it ends well or is still running then (it runs the
// chosen program in its foreground where no desktop is running).
bool OpenLocalFile(const QString& path);

// Replaces the desktop (null restores it); the replacement receives the
// address that would be opened and gives the result.
using OpenUrlFunction = std::function<bool(const QUrl& url)>;
void SetOpenUrlForTesting(OpenUrlFunction opener);

// Opens any address with the desktop's handler, through the same seam; a
// local file's address is opened as OpenLocalFile opens it.
bool OpenUrl(const QUrl& url);

// How long an opener of a local file is waited for (0 restores the default).
void SetOpenerVerdictForTesting(int milliseconds);

} // namespace os
