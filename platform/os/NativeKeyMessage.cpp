#include "platform/os/NativeKeyMessage.h"

#include <cstdlib>
#include <cstring>

#include "platform/os/XcbDisplay.h"

namespace os {

namespace {

// Wire layout of the X protocol's KeyPress event (32 bytes); the xcb header
// gives the same, but the reader must also work where xcb is absent.
constexpr std::uint8_t kXcbKeyPress = 2;
constexpr std::size_t kEventTypeOffset = 0;
constexpr std::size_t kDetailOffset = 1;  // the keycode
constexpr std::size_t kStateOffset = 28;  // modifier mask, 16 bits

} // namespace

std::uint8_t F4KeycodeOfDisplay()
{
#ifdef ATELON_OS_HAVE_XCB
    int screenNumber = 0;
    xcb_connection_t* conn = detail::ConnectToDisplay(screenNumber);
    if (!conn)
        return 0;
    const xcb_setup_t* setup = xcb_get_setup(conn);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::uint8_t found = 0;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        conn, xcb_get_keyboard_mapping(conn, first, static_cast<std::uint8_t>(count)), nullptr);
    if (reply) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int perCode = reply->keysyms_per_keycode;
        const int total = xcb_get_keyboard_mapping_keysyms_length(reply);
        for (int i = 0; i < total && perCode > 0; ++i) {
            if (syms[i] == kKeysymF4) {
                found = static_cast<std::uint8_t>(first + i / perCode);
                break;
            }
        }
        std::free(reply);
    }
    xcb_disconnect(conn);
    return found;
#else
    return 0;
#endif
}

bool MessageFromXcbEvent(const void* xcbEvent, std::uint8_t f4Keycode, MSG& out)
{
    out = MSG();
    if (!xcbEvent)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(xcbEvent);
    // The high bit marks an event sent by another client; it is still a key press.
    if ((bytes[kEventTypeOffset] & 0x7F) != kXcbKeyPress)
        return false;
    const std::uint8_t keycode = bytes[kDetailOffset];
    std::uint16_t state = 0;
    std::memcpy(&state, bytes + kStateOffset, sizeof(state));
    out.message = (state & kXcbModMask1) ? kWmSysKeyDown : kWmKeyDown;
    out.wParam = (f4Keycode != 0 && keycode == f4Keycode) ? kVkF4 : keycode;
    out.lParam = static_cast<std::intptr_t>(state);
    return true;
}

} // namespace os
