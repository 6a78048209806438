#pragma once

#include <vector>

#include <QList>
#include <QString>

#include "platform/Glimmet/MultiTimeSlider.h"

namespace Tambrel {
class CPlaybackFile;
}

namespace OrvoPlayWindow {

// How a found record file is shown: its colour and type on the time slider
// and the name of its record type.
class CParsePlaybackFile {
public:
    static void FillTimeSegment(const Tambrel::CPlaybackFile* file, Glimmet::struTimeSliderData::TimeSegmentParam& segment);
    // The slider's segments of found files, in their order: their times in
    // local time, their colour and type as FillTimeSegment gives them.
    static QList<Glimmet::struTimeSliderData::TimeSegmentParam> GetTimeSegments(
        const std::vector<Tambrel::CPlaybackFile*>& files);
    static void SetRecordTypeBrush(int recordType, Glimmet::struTimeSliderData::TimeSegmentParam& segment);
    static QString GetRecordTypeName(int recordType);
    static QString GetFileTypeName(const Tambrel::CPlaybackFile* file);
    static int GetRecordTypeCode(int recordType);
    static int GetFileTypeCode(const Tambrel::CPlaybackFile* file);
};

} // namespace OrvoPlayWindow
