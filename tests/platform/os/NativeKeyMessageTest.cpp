/*
 * Checks how raw X key events become window messages. Each event is built as bytes, passed on with
 * the keycode that stands for F4, and compared by return value, message and wParam.
 */
#include "platform/os/NativeKeyMessage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

constexpr std::uint8_t kF4 = 70;
constexpr std::uint8_t kF3 = 69;
constexpr std::uint16_t kShift = 0x0001;

// A 32-byte X protocol event with the type, keycode and modifier state.
std::array<std::uint8_t, 32> xEvent(std::uint8_t type, std::uint8_t keycode, std::uint16_t state)
{
    std::array<std::uint8_t, 32> e{};
    e[0] = type;
    e[1] = keycode;
    // The modifier state sits in bytes 28 and 29, in the machine's own byte order; the rest stays
    // zero.
    std::memcpy(e.data() + 28, &state, sizeof(state));
    return e;
}

TEST(NativeKeyMessage, KeyPressesBecomeKeyDownMessages)
{
    struct Case {
        const char* name;
        std::uint8_t type;
        std::uint8_t keycode;
        std::uint16_t state;
        bool isKey;
        std::uint32_t message;
        std::uintptr_t wParam;
    };
    // The high bit in 2 | 0x80 marks a sent event and must not hide the key press. F3 keeps its
    // raw keycode 69 as wParam, and events that are not key presses leave message and wParam at 0.
    const Case cases[] = {
        {"Alt+F4", 2, kF4, os::kXcbModMask1, true, os::kWmSysKeyDown, os::kVkF4},
        {"Alt+Shift+F4", 2, kF4, os::kXcbModMask1 | kShift, true, os::kWmSysKeyDown, os::kVkF4},
        {"Alt+F4 sent by a client", 2 | 0x80, kF4, os::kXcbModMask1, true, os::kWmSysKeyDown, os::kVkF4},
        {"F4 without Alt", 2, kF4, 0, true, os::kWmKeyDown, os::kVkF4},
        {"Alt+F3", 2, kF3, os::kXcbModMask1, true, os::kWmSysKeyDown, kF3},
        {"key release of Alt+F4", 3, kF4, os::kXcbModMask1, false, 0, 0},
        {"button press", 4, 1, os::kXcbModMask1, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto e = xEvent(c.type, c.keycode, c.state);
        os::MSG msg;
        EXPECT_EQ(os::MessageFromXcbEvent(e.data(), kF4, msg), c.isKey) << c.name;
        EXPECT_EQ(msg.message, c.message) << c.name;
        EXPECT_EQ(msg.wParam, c.wParam) << c.name;
    }
}

TEST(NativeKeyMessage, NoF4KeycodeNeverYieldsF4)
{
    // Event keycode and F4 keycode are both 0 here, so a bare comparison of the two would wrongly
    // report F4.
    const auto e = xEvent(2, 0, os::kXcbModMask1);
    os::MSG msg;
    ASSERT_TRUE(os::MessageFromXcbEvent(e.data(), 0, msg));
    EXPECT_NE(msg.wParam, os::kVkF4);
    EXPECT_FALSE(os::MessageFromXcbEvent(nullptr, kF4, msg));
}

} // namespace
