#pragma once

// Opening a file or folder of this machine with the desktop's handler.

#include <functional>

#include <QtCore/QString>
#include <QtCore/QUrl>

namespace os {

// Opens `path` (a full local path) with the desktop's handler for it. The
// address is made with QUrl::fromLocalFile, so blanks, "#" and "%" in the
// path stay part of it. True when the desktop took it; the handler's own
// result is not waited for.
bool OpenLocalFile(const QString& path);

// Replaces the desktop (null restores it); the replacement receives the
// address that would be opened and gives the result.
using OpenUrlFunction = std::function<bool(const QUrl& url)>;
void SetOpenUrlForTesting(OpenUrlFunction opener);

// Opens any address with the desktop's handler, through the same seam.
bool OpenUrl(const QUrl& url);

} // namespace os
