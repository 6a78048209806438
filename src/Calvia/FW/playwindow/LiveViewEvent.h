#pragma once

#include <string>

#include <QEvent>
#include <QMetaType>

namespace Lantor {
struct PreviewState;
} // namespace Lantor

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

} // namespace OrvoPlayWindow

Q_DECLARE_METATYPE(OrvoPlayWindow::CLiveViewEvent)
