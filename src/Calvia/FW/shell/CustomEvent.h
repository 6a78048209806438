#pragma once

// The message between the main-window manager and the drag frames: an event
// of one of the types below with its values under int keys. Built on the
// sender's stack and delivered synchronously.

#include <QtCore/QEvent>
#include <QtCore/QMetaType>

#include "platform/Glimmet/MultiPairData.h"

namespace clientframework {

class CCustomEvent final : public QEvent, public Glimmet::CMultiPairData {
public:
    // Open or select a frame as a tab: kKeyName, kKeyParameter.
    static constexpr int kTypeOpenFrame = 1102;
    // Show a widget in the overlay panel: kKeyName (title), kKeyContent,
    // kKeyHostName, kKeyWidth, kKeyHostParameter.
    static constexpr int kTypeShowOverlay = 1109;
    // Hide the overlay panel.
    static constexpr int kTypeHideOverlay = 1110;
    // The type of an event the meta-type system makes.
    static constexpr int kTypeDefault = 1000;

    static constexpr int kKeyName = 2356;
    static constexpr int kKeyParameter = 2357;
    static constexpr int kKeyContent = 2357;
    static constexpr int kKeyHostName = 2358;
    static constexpr int kKeyWidth = 2359;
    static constexpr int kKeyHostParameter = 2360;

    CCustomEvent();
    explicit CCustomEvent(int type);
    CCustomEvent(const CCustomEvent& other);
    CCustomEvent& operator=(const CCustomEvent& other);
    ~CCustomEvent() override = default;
};

} // namespace clientframework

Q_DECLARE_METATYPE(clientframework::CCustomEvent)
