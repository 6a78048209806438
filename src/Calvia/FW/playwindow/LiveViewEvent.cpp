/*
 * Builds the event objects that carry preview, playback and file-search reports through Qt
 * signals. Constructors copy a library record's fields into the event, and the playback and search
 * events first translate the library's code into their own state numbering, with 0 for a code
 * outside the known range. Every constructor except the copy constructors also makes sure the
 * metatypes are registered, so a type is known to Qt before an event of it can be emitted.
 */
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"

#include <mutex>

#include "platform/Lantor/BasePreview.h"
#include "platform/Tambrel/PlaybackRecords.h"

namespace OrvoPlayWindow {

void CLiveViewEvent::RegisterMetaType()
{
    // Events can be built on the preview's thread as well as the GUI thread, so the once-flag lets
    // one caller register while others wait.
    static std::once_flag once;
    std::call_once(once, [] {
        // Queued connections look argument types up by the name written in the signal's signature,
        // so both the qualified name and the global alias are needed.
        qRegisterMetaType<CLiveViewEvent>("OrvoPlayWindow::CLiveViewEvent");
        qRegisterMetaType<CLiveViewEvent>("CLiveViewEvent");
    });
}

CLiveViewEvent::CLiveViewEvent()
    : QEvent(kType)
{
    RegisterMetaType();
}

CLiveViewEvent::CLiveViewEvent(const Lantor::PreviewState& state)
    : QEvent(kType)
    , m_iState(state.iCode)
    , m_strCameraId(state.strCameraId)
    , m_strText(state.strText)
    , m_iOrigin(state.iOrigin)
    , m_iFirstErrorCode(state.iFirstErrorCode)
    , m_iSecondErrorCode(state.iSecondErrorCode)
{
    RegisterMetaType();
}

// Sets the origin to 1 itself, where the constructor from a preview report copies the report's
// value.
CLiveViewEvent::CLiveViewEvent(
    int state, const std::string& cameraId, const std::string& text, int firstErrorCode, int secondErrorCode)
    : QEvent(kType)
    , m_iState(state)
    , m_strCameraId(cameraId)
    , m_strText(text)
    , m_iOrigin(1)
    , m_iFirstErrorCode(firstErrorCode)
    , m_iSecondErrorCode(secondErrorCode)
{
    RegisterMetaType();
}

// Copying skips registration, since the source's own constructor has already done it.
CLiveViewEvent::CLiveViewEvent(const CLiveViewEvent& other) = default;

CLiveViewEvent& CLiveViewEvent::operator=(const CLiveViewEvent& other) = default;

namespace {

void RegisterPlaybackTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<CPlaybackRemoteEvent>("OrvoPlayWindow::CPlaybackRemoteEvent");
        qRegisterMetaType<CSearchFileEvent>("OrvoPlayWindow::CSearchFileEvent");
    });
}

} // namespace

int CPlaybackRemoteEvent::MapLibraryCode(int libraryCode)
{
    // Codes 1 to 13 are the same in both numberings.
    if (libraryCode >= 1 && libraryCode <= 13) {
        return libraryCode;
    }
    // Library codes 14 to 30, in order.
    static const int kFrom14[] = { 26, 27, 29, 25, 15, 16, 17, 17, 18, 19, 20, 21, 22, 24, 28, 14, 30 };
    // The bounds must match the table's 17 entries. Code 14 reads index 0 and gives 26, code 29
    // gives 14, and codes 20 and 21 both give 17, so the mapping cannot be reversed.
    if (libraryCode >= 14 && libraryCode <= 30) {
        return kFrom14[libraryCode - 14];
    }
    return 0;
}

// Shares its QEvent type with the live-view and search events, so type() alone cannot tell the
// three apart.
CPlaybackRemoteEvent::CPlaybackRemoteEvent()
    : QEvent(CLiveViewEvent::kType)
{
    RegisterPlaybackTypes();
}

CPlaybackRemoteEvent::CPlaybackRemoteEvent(const Tambrel::PlaybackEventRecord& record)
    : QEvent(CLiveViewEvent::kType)
    , m_iState(MapLibraryCode(record.iCode))
    , m_bLibraryFlag(record.bFlag)
    , m_camera(record.camera)
    , m_iValue1(record.iValue1)
    , m_iValue2(record.iValue2)
    , m_file(record.file)
    , m_strFilePath(record.strFilePath)
    , m_strPicturePath(record.strPicturePath)
    , m_bFileFlag(record.bFileFlag)
    , m_iFirstErrorCode(record.iFirstErrorCode)
    , m_iSecondErrorCode(record.iSecondErrorCode)
{
    RegisterPlaybackTypes();
}

// Takes a state already in the event's own numbering; it does not pass through MapLibraryCode.
CPlaybackRemoteEvent::CPlaybackRemoteEvent(int state)
    : QEvent(CLiveViewEvent::kType)
    , m_iState(state)
    , m_bFileFlag(true)
{
    RegisterPlaybackTypes();
}

CPlaybackRemoteEvent::CPlaybackRemoteEvent(const CPlaybackRemoteEvent& other) = default;
CPlaybackRemoteEvent& CPlaybackRemoteEvent::operator=(const CPlaybackRemoteEvent& other) = default;

int CSearchFileEvent::MapLibraryCode(int libraryCode)
{
    // Shifts by one to keep 0 for unknown codes: 0 becomes 1, 3 becomes 4, and 4 or -1 gives 0.
    return libraryCode >= 0 && libraryCode <= 3 ? libraryCode + 1 : 0;
}

CSearchFileEvent::CSearchFileEvent()
    : QEvent(CLiveViewEvent::kType)
{
    RegisterPlaybackTypes();
}

CSearchFileEvent::CSearchFileEvent(const Tambrel::SearchRecord& record)
    : QEvent(CLiveViewEvent::kType)
    , m_iState(MapLibraryCode(record.iCode))
    , m_camera(record.camera)
    , m_iFirstErrorCode(record.iFirstErrorCode)
    , m_iSecondErrorCode(record.iSecondErrorCode)
{
    RegisterPlaybackTypes();
}

CSearchFileEvent::CSearchFileEvent(const CSearchFileEvent& other) = default;
CSearchFileEvent& CSearchFileEvent::operator=(const CSearchFileEvent& other) = default;

} // namespace OrvoPlayWindow
