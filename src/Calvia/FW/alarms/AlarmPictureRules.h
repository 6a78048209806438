#pragma once

// The decisions of the alarm picture panel and panes, apart from their
// widgets: what a pane does with a picture identity, how a picture fits the
// pane, what the panel shows for an alarm's picture roles, and which state
// its picture codes give.

#include <string>

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/Base/Error.h"

class QDateTime;

namespace clientframework {

// What a pane does with (picture GUID, picture address).
enum class PictureLoadAction {
    Unchanged,  // the same picture address again: already shown or on its way
    ShowCode,   // the address is a result code: its text, no fetch
    Clear,      // no identity: an empty pane
    WaitForUrl, // the picture is not stored yet: wait for its notification
    Fetch,      // fetch the bytes on the pool
};

// A text under 20 characters holding '-': module and code joined by "-".
bool IsPictureResultCode(const std::string& url);
// The decision for (guid, url) while the pane holds `currentUrl`. The GUID's
// first character says how to fetch: '0' by GUID, '1' by GUID for the
// picture id, '2' not stored yet.
PictureLoadAction DecidePictureLoad(const std::string& guid, const std::string& url, const std::string& currentUrl);
// The size a picture of `picture` takes in a label of `label`, keeping its
// aspect ratio; invalid when any side is 0 or less.
QSize FitPictureSize(const QSize& picture, const QSize& label);
// The suffix that says what a picture's bytes are: ".jpg" for JPEG data,
// ".bmp" for a bitmap, ".png" for PNG data and for bytes of no known kind.
QString PictureFileSuffix(const std::string& bytes);
// The file name of the picture `bytes` saved at `time`.
QString PictureSaveFileName(const QDateTime& time, const std::string& bytes);

// The information page's states of the pictures panel.
enum class AlarmPicInfoState { NoPicture, Failed, StorageHint0, StorageHint1 };

// What the panel does with an alarm's image ids (role 265), picture
// addresses (role 267) and picture codes (role 268).
struct AlarmPicturePlan {
    bool checkCodes = false; // every picture failed: the codes say why
    bool showPictures = false; // else the no-picture state
    QStringList images; // per pane, the free pane's entry included
    QStringList urls;
    int count = 0; // panes to lay out (before the limit of four)
    int realCount = 0; // the alarm's own pictures, the free pane not counted
    bool idsAreGuids = false; // no image id begins with "0"
};
// `keepSecondFree`: the top-right pane stays free (the real-time tab).
AlarmPicturePlan PlanAlarmPictures(const QString& imageIds, const QString& urls, const QString& codes,
    bool keepSecondFree);
// The state the "##"-joined codes give: a storage hint for the first
// {15, 2904} or {15, 2908}, else Failed with `last` set to the last code;
// NoPicture for no codes.
AlarmPicInfoState DecidePictureCodes(const QString& codes, Base::Error::ErrorCode& last);

} // namespace clientframework
