#pragma once
// What the help's pictures draw for an action: the pad buttons and sticks of pad 0, or the keys
// and mouse controls, that the game's default input map binds to it, so that the pictures list
// the bindings the game really has.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Plinth::PInputs {
class PInputMap;
} // namespace Plinth::PInputs

namespace Vornak::Media {

enum class ControlDevice : uint8_t { Pad, Keys };

struct ControlGlyph {
    enum class Kind : uint8_t { FaceButton, PadButton, Stick, Key, Mouse };

    Kind m_kind = Kind::Key;
    // The cap's text: "A", "RB", "L stick", "Enter", "LMB".
    std::string m_label;
    // A face button's own colour.
    std::array<float, 4> m_colour{};
};

// A face button as a pad of ours shows it: its button channel, its letter, its own colour, and
// its centre on the pictured pad (unit coordinates of the picture).
struct FaceButtonLook {
    int32_t m_button;
    const char* m_label;
    std::array<float, 4> m_colour;
    float m_x, m_y;
};

inline constexpr FaceButtonLook kFaceButtons[] = {
    {11, "X", {0.16f, 0.36f, 0.86f, 1.0f}, 0.63f, 0.42f},
    {12, "A", {0.2f, 0.66f, 0.2f, 1.0f}, 0.7f, 0.5f},
    {13, "B", {0.82f, 0.16f, 0.14f, 1.0f}, 0.77f, 0.42f},
    {14, "Y", {0.9f, 0.72f, 0.1f, 1.0f}, 0.7f, 0.34f},
};

// Appends the action's glyphs for the device in source order to `glyphs`, skipping a label
// already there; `negativeHalf` takes a key pair's second key (and a button pair's second button).
// False when the map has no such action or binds nothing of the device to it.
bool findControlGlyphs(const Plinth::PInputs::PInputMap& map, const char* action, ControlDevice device,
                       bool negativeHalf, std::vector<ControlGlyph>& glyphs);

} // namespace Vornak::Media
