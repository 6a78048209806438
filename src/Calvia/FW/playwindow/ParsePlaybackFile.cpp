/*
 * Maps a record file's kind and record type to what the user sees: a slider colour and type, a
 * translated name and a numeric code. Continuous is the common gate: it yields the file as a
 * continuous recording or null, and the record type is read from such a file alone, while other
 * kinds are coloured by kind. GetTimeSegments walks a list of files and calls FillTimeSegment when
 * the kind or record type changes. Nothing is kept between calls apart from a fixed set of shared
 * brushes.
 */
#include "src/Calvia/FW/playwindow/ParsePlaybackFile.h"

#include <QCoreApplication>

#include "platform/Tambrel/PlaybackFile.h"

namespace OrvoPlayWindow {

namespace {

// File kinds beyond the continuous recordings.
constexpr int kKindSegment = 2;
constexpr int kKindTag = 3;
constexpr int kKindEvent1 = 6;
constexpr int kKindEvent2 = 7;

// Types 15 to 20, 34, 36 to 38 and 42 share one name, one colour and the code 19.
bool IsVcaGroup(int type)
{
    return (type >= 15 && type <= 20) || type == 34 || (type >= 36 && type <= 38) || type == 42;
}

// Gives null for no file and for other kinds, so callers test one pointer. The kind must be
// checked before the cast, since static_cast checks nothing at run time.
const Tambrel::CContinuousFile* Continuous(const Tambrel::CPlaybackFile* file)
{
    if (!file) {
        return nullptr;
    }
    const int kind = file->GetFileKind();
    if (kind != Tambrel::kFileDVRContinuous && kind != Tambrel::kFileNASContinuous
        && kind != Tambrel::kFileNVRContinuous) {
        return nullptr;
    }
    // The library's continuous recordings are the only files of these kinds.
    return static_cast<const Tambrel::CContinuousFile*>(file);
}

// One shared brush per colour: a day of files takes 1,440 segments, and a
// brush made anew for each costs an allocation (and its colour a parse).
QBrush Brush(const QColor& colour)
{
    // A colour used elsewhere in this file belongs in this list too; one that is missing still
    // works, but gets a new brush at each call.
    static const QBrush kBrushes[] = { QBrush(QColor(0x21, 0x96, 0xf3)), QBrush(QColor(248, 71, 126)),
        QBrush(QColor(21, 184, 155)), QBrush(QColor(247, 199, 5)), QBrush(QColor(197, 113, 45)),
        QBrush(QColor(255, 239, 11)), QBrush(QColor(Qt::red)) };
    for (const QBrush& brush : kBrushes) {
        if (brush.color() == colour) {
            return brush;
        }
    }
    return QBrush(colour);
}

} // namespace

// The type starts as the file kind and is then replaced: a continuous recording takes its record
// type, a tag 26 and the two event kinds 19. An unlisted kind keeps the brush the segment came
// with, and a null file leaves the whole segment untouched.
void CParsePlaybackFile::FillTimeSegment(const Tambrel::CPlaybackFile* file, Glimmet::struTimeSliderData::TimeSegmentParam& segment)
{
    if (!file) {
        return;
    }
    const int kind = file->GetFileKind();
    segment.type = kind;
    if (const Tambrel::CContinuousFile* continuous = Continuous(file)) {
        SetRecordTypeBrush(continuous->m_iRecordType, segment);
        segment.type = continuous->m_iRecordType;
        return;
    }
    switch (kind) {
    case kKindSegment:
        segment.brush = Brush(QColor(197, 113, 45));
        break;
    case kKindTag:
        segment.brush = Brush(QColor(255, 239, 11));
        segment.type = 26;
        break;
    case kKindEvent1:
    case kKindEvent2:
        segment.brush = Brush(Qt::red);
        segment.type = 19;
        break;
    default:
        break;
    }
}

// Null entries are skipped, so the result can be shorter than the input and an index into one need
// not fit the other.
QList<Glimmet::struTimeSliderData::TimeSegmentParam> CParsePlaybackFile::GetTimeSegments(
    const std::vector<Tambrel::CPlaybackFile*>& files)
{
    // The segments' times are the files' instants as UTC date-times: the
    // slider reads only their seconds, and a UTC date-time is made without a
    // zone look-up or an allocation, where a local one costs both for each
    // of a day's 2,880 times.
    // Files of one kind and record type in a row take the colouring of the
    // first of them.
    QList<Glimmet::struTimeSliderData::TimeSegmentParam> segments;
    segments.reserve(static_cast<int>(files.size()));
    bool coloured = false;
    QBrush colouredBrush;
    int colouredSegmentType = 0;
    int colouredKind = 0;
    int colouredType = 0;
    for (const Tambrel::CPlaybackFile* file : files) {
        if (!file) {
            continue;
        }
        segments.append(Glimmet::struTimeSliderData::TimeSegmentParam());
        Glimmet::struTimeSliderData::TimeSegmentParam& segment = segments.last();
        segment.begin = QDateTime::fromSecsSinceEpoch(file->GetFileBegTime(), Qt::UTC);
        segment.end = QDateTime::fromSecsSinceEpoch(file->GetFileEndTime(), Qt::UTC);
        const int kind = file->GetFileKind();
        const Tambrel::CContinuousFile* continuous = Continuous(file);
        // The 0 for files without a record type cannot be mixed up with a real record type 0,
        // because the kind is compared as well.
        const int recordType = continuous ? continuous->m_iRecordType : 0;
        // For four files of one kind with record types 0, 0, 1, 0, FillTimeSegment runs for the
        // first, third and fourth; the second takes the colouring of the first.
        if (coloured && kind == colouredKind && recordType == colouredType) {
            segment.brush = colouredBrush;
            segment.type = colouredSegmentType;
        } else {
            FillTimeSegment(file, segment);
            coloured = true;
            colouredKind = kind;
            colouredType = recordType;
            colouredBrush = segment.brush;
            colouredSegmentType = segment.type;
        }
    }
    return segments;
}

// Types outside these groups, such as 7 or 26, leave the brush as the caller set it.
void CParsePlaybackFile::SetRecordTypeBrush(int recordType, Glimmet::struTimeSliderData::TimeSegmentParam& segment)
{
    if (recordType == 0) {
        segment.brush = Brush(QColor(0x21, 0x96, 0xf3));
    } else if ((recordType >= 1 && recordType <= 4) || (recordType >= 9 && recordType <= 13) || IsVcaGroup(recordType)
        || recordType == 22 || recordType == 23 || recordType == 25) {
        segment.brush = Brush(QColor(248, 71, 126));
    } else if (recordType == 5) {
        segment.brush = Brush(QColor(21, 184, 155));
    } else if (recordType == 6) {
        segment.brush = Brush(QColor(247, 199, 5));
    }
}

// The switch picks an untranslated key that QT_TRANSLATE_NOOP marks for the translation tools; the
// text is looked up at the end, so a language change takes effect at the next call. An unknown
// type gives an empty string.
QString CParsePlaybackFile::GetRecordTypeName(int recordType)
{
    const char* key = nullptr;
    switch (recordType) {
    case 0: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "Timming"); break;
    case 1: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "MotionDetection"); break;
    case 2: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "Alarm"); break;
    case 3: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "AlarmMotion"); break;
    case 4: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "Alarm & Motion"); break;
    case 5: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "Command"); break;
    case 6: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "ManualRecording"); break;
    case 9: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "VCA"); break;
    case 10: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "PIRAlarm"); break;
    case 11: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "WirelessAlarm"); break;
    case 12: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "EmergencyAlarm"); break;
    case 13: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "AllEvents"); break;
    case 22: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "ANRVideoFile"); break;
    case 23: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "HotSpareVideoFile"); break;
    case 25: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "POS"); break;
    case 26: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "Tag"); break;
    case 255: key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "All"); break;
    default:
        if (IsVcaGroup(recordType)) {
            key = QT_TRANSLATE_NOOP("CParsePlaybackFile", "VCADetection");
        }
        break;
    }
    return key ? QCoreApplication::translate("CParsePlaybackFile", key) : QString();
}

// A null file or one that is not a continuous recording gives an empty name.
QString CParsePlaybackFile::GetFileTypeName(const Tambrel::CPlaybackFile* file)
{
    const Tambrel::CContinuousFile* continuous = Continuous(file);
    return continuous ? GetRecordTypeName(continuous->m_iRecordType) : QString();
}

// The codes differ from the record types: 2 becomes 4, 4 becomes 5 and 13 becomes 7, while 3 stays
// 3. An unknown type gives -1, and so does 255, although it has a name.
int CParsePlaybackFile::GetRecordTypeCode(int recordType)
{
    switch (recordType) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 3: return 3;
    case 4: return 5;
    case 5: return 6;
    case 6: return 8;
    case 13: return 7;
    case 9: case 10: case 11: case 12: case 22: case 23: case 25: case 26:
        return recordType;
    default:
        return IsVcaGroup(recordType) ? 19 : -1;
    }
}

// The result -1 stands both for a file that is not a continuous recording and for an unknown
// record type.
int CParsePlaybackFile::GetFileTypeCode(const Tambrel::CPlaybackFile* file)
{
    const Tambrel::CContinuousFile* continuous = Continuous(file);
    return continuous ? GetRecordTypeCode(continuous->m_iRecordType) : -1;
}

} // namespace OrvoPlayWindow
