#pragma once

// Writing an alarm picture's bytes to a file the operator chose (the picture
// pane's save button, the alarm log's picture export).

#include <QtCore/QtGlobal>

// Writes `size` bytes of `data` into `filePath`, replacing an existing file,
// after creating every folder named by `folderPath` up to each of its
// separators (existing folders are fine; a prefix of 260 bytes or more is
// not created). Both paths are in the local code page. False without an
// error for no data, a size of 0 or a missing path; false with the last
// error (55, the system's error) when the file cannot be opened or written,
// in which case no partial file is left.
bool SaveDataToFile(const char* data, quint32 size, const char* folderPath, const char* filePath);

// The same under its other name.
bool SavePictureFile(const char* data, quint32 size, const char* folderPath, const char* filePath);
