#pragma once

#include <string>

#include <QEvent>
#include <QMetaType>

#include "platform/Sirrow/Types.h"
#include "platform/orvo7731/ICamera.h"

namespace Lantor {
struct PreviewState;
} // namespace Lantor

namespace Tambrel {
struct PlaybackEventRecord;
struct SearchRecord;
} // namespace Tambrel

namespace OrvoPlayWindow {

// One live-view state report (type 1000): made on the preview library's
// thread or by a tile, carried by value to the GUI thread as the argument of
// a queued signal; never posted to an event queue.
class CLiveViewEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::User; // 1000

    // State 1, empty texts, origin 1, error pair {4, 0}.
    CLiveViewEvent();
    // A report of the preview library: all six values.
    explicit CLiveViewEvent(const Lantor::PreviewState& state);
    // A report made by the client: origin 1.
    CLiveViewEvent(int state, const std::string& cameraId, const std::string& text = std::string(),
        int firstErrorCode = 4, int secondErrorCode = 0);
    CLiveViewEvent(const CLiveViewEvent& other);
    CLiveViewEvent& operator=(const CLiveViewEvent& other);
    ~CLiveViewEvent() override = default;

    int GetState() const { return m_iState; }
    std::string GetCameraID() const { return m_strCameraId; }
    std::string GetText() const { return m_strText; }
    int GetOrigin() const { return m_iOrigin; }
    int GetFirstErrorCode() const { return m_iFirstErrorCode; }
    int GetSecondErrorCode() const { return m_iSecondErrorCode; }

    // Registers the type under "OrvoPlayWindow::CLiveViewEvent" and
    // "CLiveViewEvent" (the name the signal signatures use). Every
    // constructor but the copy does so; harmless when repeated.
    static void RegisterMetaType();

private:
    int m_iState = 1;
    std::string m_strCameraId;
    std::string m_strText;
    int m_iOrigin = 1;
    int m_iFirstErrorCode = 4;
    int m_iSecondErrorCode = 0;
};

// One playback report (type 1000), carried like CLiveViewEvent. Its state is
// the client's playback code, mapped from the library's (MapLibraryCode).
class CPlaybackRemoteEvent : public QEvent {
public:
    // State 0, file flag false, numbers -1, error pair {4, 0}.
    CPlaybackRemoteEvent();
    // A report of the library: the code mapped, the rest copied.
    explicit CPlaybackRemoteEvent(const Tambrel::PlaybackEventRecord& record);
    // A report of the client: file flag true, error pair {4, 0}.
    explicit CPlaybackRemoteEvent(int state);
    CPlaybackRemoteEvent(const CPlaybackRemoteEvent& other);
    CPlaybackRemoteEvent& operator=(const CPlaybackRemoteEvent& other);
    ~CPlaybackRemoteEvent() override = default;

    // The client code of a library code; 0 for codes outside the table.
    static int MapLibraryCode(int libraryCode);

    int GetState() const { return m_iState; }
    orvo7731::CameraInfo GetCameraInfo() const { return m_camera; }
    std::string GetFilePath() const { return m_strFilePath; }
    std::string GetPicturePath() const { return m_strPicturePath; }
    std::int64_t GetBeginTime() const { return static_cast<std::int64_t>(m_file.tBegin); }
    std::int64_t GetEndTime() const { return static_cast<std::int64_t>(m_file.tEnd); }
    bool GetClientFlag() const { return m_bClientFlag; }
    void SetClientFlag(bool flag) { m_bClientFlag = flag; }
    bool GetFileFlag() const { return m_bFileFlag; }
    int GetFirstErrorCode() const { return m_iFirstErrorCode; }
    int GetSecondErrorCode() const { return m_iSecondErrorCode; }

private:
    int m_iState = 0;
    bool m_bLibraryFlag = false;
    orvo7731::CameraInfo m_camera;
    int m_iValue1 = -1;
    int m_iValue2 = -1;
    Sirrow::VideoFileInfo m_file;
    std::string m_strFilePath;
    std::string m_strPicturePath;
    bool m_bClientFlag = false;
    bool m_bFileFlag = false;
    int m_iFirstErrorCode = 4;
    int m_iSecondErrorCode = 0;
};

// One record-file search report (type 1000): 1 started, 2 interrupted, 3
// failed, 4 finished; 0 for any other library code.
class CSearchFileEvent : public QEvent {
public:
    CSearchFileEvent();
    explicit CSearchFileEvent(const Tambrel::SearchRecord& record);
    CSearchFileEvent(const CSearchFileEvent& other);
    CSearchFileEvent& operator=(const CSearchFileEvent& other);
    ~CSearchFileEvent() override = default;

    static int MapLibraryCode(int libraryCode);

    int GetState() const { return m_iState; }
    orvo7731::CameraInfo GetCameraInfo() const { return m_camera; }
    int GetFirstErrorCode() const { return m_iFirstErrorCode; }
    int GetSecondErrorCode() const { return m_iSecondErrorCode; }

private:
    int m_iState = 0;
    orvo7731::CameraInfo m_camera;
    int m_iFirstErrorCode = 4;
    int m_iSecondErrorCode = 0;
};

} // namespace OrvoPlayWindow

Q_DECLARE_METATYPE(OrvoPlayWindow::CLiveViewEvent)
Q_DECLARE_METATYPE(OrvoPlayWindow::CPlaybackRemoteEvent)
Q_DECLARE_METATYPE(OrvoPlayWindow::CSearchFileEvent)
