#include "src/Calvia/FW/shell/7731EventFilter.h"

namespace clientframework {

C7731EventFilter::C7731EventFilter() : C7731EventFilter(os::F4KeycodeOfDisplay()) {}

C7731EventFilter::C7731EventFilter(std::uint8_t f4Keycode) : m_f4Keycode(f4Keycode) {}

bool C7731EventFilter::nativeEventFilter(const QByteArray& eventType, void* message, long* result)
{
    // Qt on X hands over each xcb event under this type name; the Windows
    // names do not occur here.
    if (eventType != "xcb_generic_event_t")
        return false;
    MSG msg;
    if (!os::MessageFromXcbEvent(message, m_f4Keycode, msg))
        return false;
    if (msg.message == os::kWmSysKeyDown && msg.wParam == os::kVkF4)
        return true;
    return emit SignalEventFilter(&msg, result);
}

} // namespace clientframework
