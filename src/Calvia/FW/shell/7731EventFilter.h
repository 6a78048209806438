#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

#include "platform/os/NativeKeyMessage.h"

namespace clientframework {

using MSG = os::MSG;

// The process-wide native filter: swallows Alt+F4 so that no window of the
// client closes by that key. Every other key press goes out as
// SignalEventFilter and on to Qt.
class C7731EventFilter final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(C7731EventFilter)

public:
    // F4's keycode is read from the display's keyboard map.
    C7731EventFilter();
    explicit C7731EventFilter(std::uint8_t f4Keycode);

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

signals:
    bool SignalEventFilter(MSG* msg, long* result);

private:
    std::uint8_t m_f4Keycode = 0;
};

} // namespace clientframework
