#include "platform/Glimmet/GUIToolkEvent.h"

namespace Glimmet {

CGUIToolkEvent::CGUIToolkEvent(int kind) : QEvent(eventType()), m_kind(kind) {}

QEvent::Type CGUIToolkEvent::eventType()
{
    // Registered on the first call and kept, so each event and each comparison uses the same
    // number.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace Glimmet
