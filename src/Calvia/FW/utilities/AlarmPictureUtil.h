#pragma once

// Alarm pictures from the service, picture ids, and the free-space check
// before an export.
//
// A picture id is a text whose first 108 characters are "-"-separated fields
// (the first names the storage: "0001" is the service's picture storage);
// the 109th character separates them from the picture's address in that
// storage, which runs from the 110th character to the end. A picture-id list
// joins ids with "##"; "0-0" stands for a missing picture.

#include <string>

#include <QString>
#include <QStringList>

// Fetches the alarm picture known by `guid` into `data`. Both codes start at
// 0; a failed request leaves the last error's pair in them. False for an
// empty GUID (no request).
bool GetAlarmPictureByGuid(std::string& data, int& module, int& code, const std::string& guid);

// Fetches the picture that `pictureId` names into `data`. Only the service's
// picture storage ("0001") is known; any other storage gives false with the
// pair (16, 0) and no request. False for an empty id.
bool GetAlarmPicture(std::string& data, int& module, int& code, const std::string& pictureId);

// The fields of the id's first 108 characters (empty fields kept), padded
// with empty texts to at least five, then the address (empty for an id of
// 109 characters or fewer).
QStringList SplitPictureId(const std::string& pictureId);

// True when the list holds at least `count` ids and none of them is "0-0".
bool IsPictureIdListComplete(const QString& pictureIds, int count);

// True when at least one id of the list is not "0-0".
bool HasPictureId(const QString& pictureIds);

// Replaces the file `fileName` in the client's log folder with `data`, byte
// for byte (a picture that could not be shown, kept for diagnosis). Failures
// are ignored; nothing is written while the log folder is unknown.
void SaveTextToLogPath(const QString& fileName, const std::string& data);

// True when the file system that holds `path` has at least `minFreeBytes`
// free. A path that does not exist yet (an export's target) is measured on
// its nearest existing folder.
bool CheckDiskSpace(const QString& path, quint32 minFreeBytes);
