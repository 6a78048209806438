#include "src/Calvia/FW/playwindow/LiveViewEvent.h"

#include <mutex>

#include "platform/Lantor/BasePreview.h"

namespace OrvoPlayWindow {

void CLiveViewEvent::RegisterMetaType()
{
    static std::once_flag once;
    std::call_once(once, [] {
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

CLiveViewEvent::CLiveViewEvent(const CLiveViewEvent& other) = default;

CLiveViewEvent& CLiveViewEvent::operator=(const CLiveViewEvent& other) = default;

} // namespace OrvoPlayWindow
