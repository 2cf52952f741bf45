/*
 * Builds the static values of five input families from one table, so that a name cannot get
 * different numbers in different families. Each row carries a bit for every family that lists it;
 * at compile time the rows of a family are counted and copied into an array of exactly that size,
 * and during static construction one object is made per copied row. The descriptors at the end are
 * separate from this and are built when first asked for.
 */
#include "engine/core/vocabulary/PInputCodeSemantic.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/core/vocabulary/PStaticValues.h"

namespace Plinth {

using namespace PInputs;

namespace {

// The families that list a name; channels list every key and button.
enum InputFamily : uint8_t {
    // Each family has a bit of its own, so one row can belong to several. Channels is the union 1
    // | 2 | 4 = 7; it leaves out the axis bit 8, so no axis name becomes a channel.
    Keys = 1,
    JoypadButtons = 2,
    MouseButtons = 4,
    Axes = 8,
    Channels = Keys | JoypadButtons | MouseButtons,
};

// A row is plain constant data. Its name points to a string literal and so stays valid for the
// whole run, whatever keeps the pointer.
struct InputCode {
    const char* m_name;
    // Not unique, even within a family: "Button_X", "Button_Square" and "Button_0" are all 11, and
    // among the channels "Button_LeftMB" is 11 as well. Only the name tells such values apart.
    int32_t m_value;
    uint8_t m_families;
};

// Every input name with its number, in construction order: a family builds the rows that it lists
// from the top, so its list (newest first) runs the other way, keys from "Key_A" to "Empty", axes
// from "Gyro" to "XAxis_0".
// Numbers 1 to 27 carry no key; pad and mouse buttons share 11 to 13.
constexpr InputCode InputCodes[] = {
    {"Empty", 0, Keys | JoypadButtons | MouseButtons},
    {"Key_AccentGrave", 123, Keys},
    {"Key_Right_Alt", 122, Keys},
    {"Key_Right_Shift", 121, Keys},
    {"Key_Right_Control", 120, Keys},
    {"Key_Left_Alt", 119, Keys},
    {"Key_Left_Shift", 118, Keys},
    {"Key_Left_Control", 117, Keys},
    {"Key_Numpad_Period", 116, Keys},
    {"Key_Numpad_Enter", 115, Keys},
    {"Key_Numpad_Plus", 114, Keys},
    {"Key_Numpad_Minus", 113, Keys},
    {"Key_Numpad_Asterisk", 112, Keys},
    {"Key_Numpad_Slash", 111, Keys},
    {"Key_Numpad_0", 110, Keys},
    {"Key_Numpad_9", 109, Keys},
    {"Key_Numpad_8", 108, Keys},
    {"Key_Numpad_7", 107, Keys},
    {"Key_Numpad_6", 106, Keys},
    {"Key_Numpad_5", 105, Keys},
    {"Key_Numpad_4", 104, Keys},
    {"Key_Numpad_3", 103, Keys},
    {"Key_Numpad_2", 102, Keys},
    {"Key_Numpad_1", 101, Keys},
    {"Key_Delete", 100, Keys},
    {"Key_Insert", 99, Keys},
    {"Key_PageDown", 98, Keys},
    {"Key_PageUp", 97, Keys},
    {"Key_End", 96, Keys},
    {"Key_Home", 95, Keys},
    {"Key_Down", 94, Keys},
    {"Key_Up", 93, Keys},
    {"Key_Right", 92, Keys},
    {"Key_Left", 91, Keys},
    {"Key_Slash", 90, Keys},
    {"Key_Period", 89, Keys},
    {"Key_Comma", 88, Keys},
    {"Key_Apostrophe", 87, Keys},
    {"Key_Semicolon", 86, Keys},
    {"Key_Backslash", 85, Keys},
    {"Key_RightBracket", 84, Keys},
    {"Key_LeftBracket", 83, Keys},
    {"Key_Equals", 82, Keys},
    {"Key_Minus", 81, Keys},
    {"Key_Space", 80, Keys},
    {"Key_Tab", 79, Keys},
    {"Key_Backspace", 78, Keys},
    {"Key_Enter", 77, Keys},
    {"Key_F12", 76, Keys},
    {"Key_F11", 75, Keys},
    {"Key_F10", 74, Keys},
    {"Key_F9", 73, Keys},
    {"Key_F8", 72, Keys},
    {"Key_F7", 71, Keys},
    {"Key_F6", 70, Keys},
    {"Key_F5", 69, Keys},
    {"Key_F4", 68, Keys},
    {"Key_F3", 67, Keys},
    {"Key_F2", 66, Keys},
    {"Key_F1", 65, Keys},
    {"Key_Escape", 64, Keys},
    {"Key_0", 63, Keys},
    {"Key_9", 62, Keys},
    {"Key_8", 61, Keys},
    {"Key_7", 60, Keys},
    {"Key_6", 59, Keys},
    {"Key_5", 58, Keys},
    {"Key_4", 57, Keys},
    {"Key_3", 56, Keys},
    {"Key_2", 55, Keys},
    {"Key_1", 54, Keys},
    {"Key_Z", 53, Keys},
    {"Key_Y", 52, Keys},
    {"Key_X", 51, Keys},
    {"Key_W", 50, Keys},
    {"Key_V", 49, Keys},
    {"Key_U", 48, Keys},
    {"Key_T", 47, Keys},
    {"Key_S", 46, Keys},
    {"Key_R", 45, Keys},
    {"Key_Q", 44, Keys},
    {"Key_P", 43, Keys},
    {"Key_O", 42, Keys},
    {"Key_N", 41, Keys},
    {"Key_M", 40, Keys},
    {"Key_L", 39, Keys},
    {"Key_K", 38, Keys},
    {"Key_J", 37, Keys},
    {"Key_I", 36, Keys},
    {"Key_H", 35, Keys},
    {"Key_G", 34, Keys},
    {"Key_F", 33, Keys},
    {"Key_E", 32, Keys},
    {"Key_D", 31, Keys},
    {"Key_C", 30, Keys},
    {"Key_B", 29, Keys},
    {"Key_A", 28, Keys},
    {"Button_Left", 26, JoypadButtons},
    {"Button_15", 26, JoypadButtons},
    {"Button_Down", 25, JoypadButtons},
    {"Button_14", 25, JoypadButtons},
    {"Button_Right", 24, JoypadButtons},
    {"Button_13", 24, JoypadButtons},
    {"Button_Up", 23, JoypadButtons},
    {"Button_12", 23, JoypadButtons},
    {"Button_RS", 22, JoypadButtons},
    {"Button_R3", 22, JoypadButtons},
    {"Button_11", 22, JoypadButtons},
    {"Button_LS", 21, JoypadButtons},
    {"Button_L3", 21, JoypadButtons},
    {"Button_10", 21, JoypadButtons},
    {"Button_Start", 20, JoypadButtons},
    {"Button_9", 20, JoypadButtons},
    {"Button_Back", 19, JoypadButtons},
    {"Button_Select", 19, JoypadButtons},
    {"Button_8", 19, JoypadButtons},
    {"Button_RT", 18, JoypadButtons},
    {"Button_R2", 18, JoypadButtons},
    {"Button_7", 18, JoypadButtons},
    {"Button_LT", 17, JoypadButtons},
    {"Button_L2", 17, JoypadButtons},
    {"Button_6", 17, JoypadButtons},
    {"Button_RB", 16, JoypadButtons},
    {"Button_R1", 16, JoypadButtons},
    {"Button_5", 16, JoypadButtons},
    {"Button_LB", 15, JoypadButtons},
    {"Button_L1", 15, JoypadButtons},
    {"Button_4", 15, JoypadButtons},
    {"Button_Y", 14, JoypadButtons},
    {"Button_Triangle", 14, JoypadButtons},
    {"Button_3", 14, JoypadButtons},
    {"Button_B", 13, JoypadButtons},
    {"Button_Circle", 13, JoypadButtons},
    {"Button_2", 13, JoypadButtons},
    {"Button_A", 12, JoypadButtons},
    {"Button_Cross", 12, JoypadButtons},
    {"Button_1", 12, JoypadButtons},
    {"Button_X", 11, JoypadButtons},
    {"Button_Square", 11, JoypadButtons},
    {"Button_0", 11, JoypadButtons},
    {"Button_RightMB", 13, MouseButtons},
    {"Button_MiddleMB", 12, MouseButtons},
    {"Button_LeftMB", 11, MouseButtons},
    {"XAxis_0", 1, Axes},
    {"YAxis_0", 2, Axes},
    {"ZAxis_0", 3, Axes},
    {"XAxis_1", 4, Axes},
    {"YAxis_1", 5, Axes},
    {"ZAxis_1", 6, Axes},
    {"XAxis_2", 7, Axes},
    {"YAxis_2", 8, Axes},
    {"ZAxis_2", 9, Axes},
    {"Gyro", 10, Axes},
};

// Counts a row once if it shares at least one bit with the family, however many they share.
// "Empty" has three bits but adds 1 to Channels, which comes to 1 + 96 keys + 43 pad names + 3
// mouse buttons = 143.
constexpr size_t countRows(uint8_t family)
{
    size_t count = 0;
    for (const InputCode& row : InputCodes)
        count += (row.m_families & family) != 0;
    return count;
}

// Wraps the array because a function cannot return a built-in array by value. N has to be above 0,
// so a family needs at least one row in the table.
template <size_t N>
struct InputCodeRows {
    InputCode m_rows[N];
};

// Copies the matching rows in table order, which fixes the construction order of the family. For
// MouseButtons that is "Empty", "Button_RightMB", "Button_MiddleMB", "Button_LeftMB".
template <uint8_t Family>
constexpr auto rowsOf()
{
    InputCodeRows<countRows(Family)> rows{};
    size_t count = 0;
    for (const InputCode& row : InputCodes) {
        // Has to select the same rows as countRows, which sized the array: a looser test would
        // write past its end, a stricter one would leave rows with a null name at the end.
        if (row.m_families & Family)
            rows.m_rows[count++] = row;
    }
    return rows;
}

// The family's static values, built from its rows in table order.
template <class T, uint8_t Family>
class InputCodeValues {
public:
    // Each row becomes one T through its constructor taking name and number; the row itself is not
    // kept by this class.
    InputCodeValues() : m_values(Rows.m_rows, [](const InputCode& row) { return T(row.m_name, row.m_value); }) {}

private:
    // Being constexpr, the selection is finished before any static constructor runs, so building
    // the values does not depend on other start-up code.
    static constexpr auto Rows = rowsOf<Family>();
    PStaticValues<T, std::size(Rows.m_rows)> m_values;
};

// These five objects are constructed from top to bottom, but their order relative to statics of
// other source files is not fixed. Static constructors elsewhere cannot count on finding an input
// name yet.
InputCodeValues<PInputKeySemantic, Keys> s_keys;
InputCodeValues<PInputJoypadButtonSemantic, JoypadButtons> s_joypadButtons;
InputCodeValues<PInputMouseButtonSemantic, MouseButtons> s_mouseButtons;
InputCodeValues<PInputAxisSemantic, Axes> s_axes;
// Channels are objects of their own type, not references to the values above: "Key_A" exists once
// as a key and once as a channel, both with number 28.
InputCodeValues<PInputChannelSemantic, Channels> s_channels;

// Each T gets its own static descriptor, constructed on the first call. The name is used only
// then; a later call for the same T returns the existing descriptor whatever name it passes.
template <class T>
PNamedSemanticDescriptor& descriptorOf(const char* name)
{
    static PNamedSemanticDescriptorForType<T> descriptor(name);
    return descriptor;
}

} // namespace

// The name given here leaves out the PInputs namespace, as do the four below.
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PInputKeySemantic>()
{
    return descriptorOf<PInputKeySemantic>("PInputKeySemantic");
}

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PInputJoypadButtonSemantic>()
{
    return descriptorOf<PInputJoypadButtonSemantic>("PInputJoypadButtonSemantic");
}

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PInputMouseButtonSemantic>()
{
    return descriptorOf<PInputMouseButtonSemantic>("PInputMouseButtonSemantic");
}

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PInputAxisSemantic>()
{
    return descriptorOf<PInputAxisSemantic>("PInputAxisSemantic");
}

// Channels have a descriptor apart from those of the keys and buttons whose names they repeat.
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PInputChannelSemantic>()
{
    return descriptorOf<PInputChannelSemantic>("PInputChannelSemantic");
}

} // namespace Plinth
