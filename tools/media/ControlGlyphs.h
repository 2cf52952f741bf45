#pragma once
// What the help's pictures draw for an action: the pad buttons and sticks of pad 0, or the keys
// and mouse controls, that the game's default input map binds to it, so that the pictures list
// the bindings the game really has.
#include <array>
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

// The action's glyphs for the device in source order, each control once; `negativeHalf` takes a
// key pair's second key (and a button pair's second button). Empty when the map has no such action
// or binds nothing of the device to it.
std::vector<ControlGlyph> findControlGlyphs(const Plinth::PInputs::PInputMap& map, const char* action,
                                            ControlDevice device, bool negativeHalf);

} // namespace Vornak::Media
