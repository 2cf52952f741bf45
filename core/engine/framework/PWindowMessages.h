#pragma once
// The numbers of the window's keyboard and mouse messages, as values, for portable code that
// handles them (the GUI's message hook) or sends them (a replay script's input).
#include <cstdint>

namespace Plinth::PFramework::PWindowMessage {

inline constexpr uint32_t KeyDown = 0x0100;
inline constexpr uint32_t KeyUp = 0x0101;
inline constexpr uint32_t Char = 0x0102;
inline constexpr uint32_t MouseMove = 0x0200;
inline constexpr uint32_t LeftButtonDown = 0x0201;
inline constexpr uint32_t LeftButtonUp = 0x0202;
inline constexpr uint32_t LeftButtonDoubleClick = 0x0203;
inline constexpr uint32_t RightButtonDown = 0x0204;
inline constexpr uint32_t RightButtonUp = 0x0205;
inline constexpr uint32_t MiddleButtonDown = 0x0207;
inline constexpr uint32_t MiddleButtonUp = 0x0208;
inline constexpr uint32_t MouseWheel = 0x020A;

// A mouse message's position argument: client x in the low word, y in the high word.
inline intptr_t mousePosition(int32_t x, int32_t y)
{
    return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
}

} // namespace Plinth::PFramework::PWindowMessage
