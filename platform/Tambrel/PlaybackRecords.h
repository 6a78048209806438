#pragma once

#include "platform/Sirrow/Types.h"
#include "platform/orvo7731/ICamera.h"

namespace Tambrel {

// A playback's report as the playback library hands it to its observers:
// its own event code (1 to 30), a flag byte, the camera, two further
// numbers, the file concerned, a file flag and an error pair.
struct PlaybackEventRecord {
    int iCode = 0;
    bool bFlag = false;
    orvo7731::CameraInfo camera;
    int iValue1 = 0;
    int iValue2 = 0;
    Sirrow::VideoFileInfo file;
    std::string strFilePath;
    std::string strPicturePath;
    bool bFileFlag = false;
    int iFirstErrorCode = 0;
    int iSecondErrorCode = 0;
};

// A record-file search's report: its code (0 started, 1 interrupted, 2
// failed, 3 finished), the camera and an error pair.
struct SearchRecord {
    int iCode = 0;
    orvo7731::CameraInfo camera;
    int iFirstErrorCode = 0;
    int iSecondErrorCode = 0;
};

} // namespace Tambrel
