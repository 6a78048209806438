#pragma once

#include <cstdint>

namespace os {

// The native message that the client's event filter inspects: the fields of
// a Windows message that the filter reads, filled from an X event on Linux.
struct MSG {
    void* hwnd = nullptr;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

constexpr std::uint32_t kWmKeyDown = 0x0100;
constexpr std::uint32_t kWmSysKeyDown = 0x0104; // 260: a key pressed with Alt held
constexpr std::uintptr_t kVkF4 = 0x73;          // 115

// X keyboard map values the translation needs.
constexpr std::uint32_t kKeysymF4 = 0xFFC1;
constexpr std::uint16_t kXcbModMask1 = 0x0008; // Alt in the key event's state

// The keycode that the X keyboard map of the display gives F4; 0 when no
// display answers.
std::uint8_t F4KeycodeOfDisplay();

// Reads an xcb event (the message Qt passes with "xcb_generic_event_t").
// A key press becomes a key-down message (the system one when Alt is held),
// with wParam kVkF4 for the keycode f4Keycode and the keycode itself
// otherwise. Returns false for every other event.
bool MessageFromXcbEvent(const void* xcbEvent, std::uint8_t f4Keycode, MSG& out);

} // namespace os
