/*
 * Turns the input sources bound to an action into the labelled glyphs that stand for them on one
 * device. findControlGlyphs walks the action's sources in index order and passes each to glyphOf,
 * which either rejects it or fills in a glyph, with padGlyph and keyLabel supplying pad looks and
 * key names. Nothing is kept between calls: results gather in the caller's vector.
 */
#include "ControlGlyphs.h"

#include <algorithm>
#include <string_view>

#include "engine/input/PInputAction.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputSource.h"

namespace Vornak::Media {

namespace {

using Plinth::PInputs::PInputSourceKind;
using Kind = ControlGlyph::Kind;

struct PadButtonGlyph {
    int32_t m_button;
    const char* m_label;
};

constexpr std::array<float, 4> kPlate{0.16f, 0.16f, 0.18f, 1.0f};

// The pad's other button channels, all on one plate.
constexpr PadButtonGlyph kPadButtons[] = {
    {15, "LB"},
    {16, "RB"},
    {17, "LT"},
    {18, "RT"},
    {19, "Back"},
    {20, "Start"},
    {21, "L click"},
    {22, "R click"},
    {23, "D-pad up"},
    {24, "D-pad right"},
    {25, "D-pad down"},
    {26, "D-pad left"},
};

struct KeyName {
    std::string_view m_name;
    const char* m_label;
};

// Key names that read better on a cap than their vocabulary name without "Key_".
constexpr KeyName kKeyLabels[] = {
    {"Left_Shift", "Shift"}, {"Right_Shift", "Shift"}, {"Left_Control", "Ctrl"}, {"Right_Control", "Ctrl"},
    {"Left_Alt", "Alt"},     {"Right_Alt", "Alt"},     {"Numpad_Enter", "Enter"}, {"Escape", "Esc"},
    {"Delete", "Del"},       {"Backspace", "Bksp"},
};

// Indexed by the button's number less 11, so the order here must follow buttons 11, 12 and 13.
constexpr const char* kMouseButtons[] = {"LMB", "MMB", "RMB"};

// Strips "Key_", tries the label table, and otherwise turns underscores into spaces:
// "Key_Left_Shift" becomes "Shift", while "Key_Page_Up" would become "Page Up". A null key or name
// gives an empty label.
std::string keyLabel(const Plinth::PInputs::PInputKeySemantic* key)
{
    std::string_view name = key && key->getName() ? key->getName() : "";
    if (name.starts_with("Key_"))
        name.remove_prefix(4);
    // Compared after the prefix is gone but before underscores are replaced, so table names must
    // keep their underscores and omit "Key_".
    for (const KeyName& entry : kKeyLabels) {
        if (entry.m_name == name)
            return entry.m_label;
    }
    std::string label(name);
    std::replace(label.begin(), label.end(), '_', ' ');
    return label;
}

// Channels 11 to 14 take their own colours and 15 to 26 the shared plate; for any other number the
// glyph is left untouched.
bool padGlyph(int32_t button, ControlGlyph& glyph)
{
    for (const FaceButtonLook& entry : kFaceButtons) {
        if (entry.m_button == button) {
            glyph = {Kind::FaceButton, entry.m_label, entry.m_colour};
            return true;
        }
    }
    for (const PadButtonGlyph& entry : kPadButtons) {
        if (entry.m_button == button) {
            glyph = {Kind::PadButton, entry.m_label, kPlate};
            return true;
        }
    }
    return false;
}

// False for a source of another device, of another pad, or of no control.
bool glyphOf(const Plinth::PInputs::PInputSource& source, ControlDevice device, bool negativeHalf, ControlGlyph& glyph)
{
    using namespace Plinth::PInputs;
    const bool pad = device == ControlDevice::Pad;
    switch (source.getKind()) {
    case PInputSourceKind::JoypadButton: {
        const auto& buttons = static_cast<const PInputSourceJoypadButton&>(source);
        return pad && source.m_id == 0 &&
               padGlyph(negativeHalf ? buttons.m_negativeButton : buttons.m_positiveButton, glyph);
    }
    case PInputSourceKind::JoypadAxis: {
        // Axes 1 and 2 are the left stick, 4 and 5 the right one.
        const int32_t axis = static_cast<const PInputSourceJoypadAxis&>(source).m_axis;
        if (!pad || source.m_id != 0 || (axis != 1 && axis != 2 && axis != 4 && axis != 5))
            return false;
        // The check above leaves only 1, 2, 4 and 5, so "below 3" means the left stick. Both axes
        // of a stick give the same label, which the caller then lists once.
        glyph = {Kind::Stick, axis < 3 ? "L stick" : "R stick", kPlate};
        return true;
    }
    case PInputSourceKind::Key: {
        const auto& keys = static_cast<const PInputSourceKey&>(source);
        const int32_t key = negativeHalf ? keys.m_negativeKey : keys.m_positiveKey;
        // Key 0 marks a half with no key bound, so a source with only a positive key yields
        // nothing for the negative half.
        if (pad || key == 0)
            return false;
        glyph = {Kind::Key, keyLabel(negativeHalf ? keys.m_negativeKeySemantic : keys.m_positiveKeySemantic), {}};
        return true;
    }
    case PInputSourceKind::MouseButton: {
        const int32_t button = static_cast<const PInputSourceMouseButton&>(source).m_mouseButton;
        // A button has no second half.
        if (pad || negativeHalf || button < 11 || button > 13)
            return false;
        glyph = {Kind::Mouse, kMouseButtons[button - 11], {}};
        return true;
    }
    case PInputSourceKind::MouseDeltaX:
    case PInputSourceKind::MouseDeltaY:
        // The glyph is filled in even when a pad was asked for, so callers may use it only after a
        // true result.
        glyph = {Kind::Mouse, "Mouse", {}};
        return !pad;
    case PInputSourceKind::MouseDeltaWheel:
        glyph = {Kind::Mouse, "Wheel", {}};
        return !pad;
    default:
        return false;
    }
}

} // namespace

bool findControlGlyphs(const Plinth::PInputs::PInputMap& map, const char* action, ControlDevice device,
                       bool negativeHalf, std::vector<ControlGlyph>& glyphs)
{
    // Kept apart from the list's growth: an action whose labels are all listed already still
    // counts as bound.
    bool bound = false;
    const Plinth::PInputs::PInputAction* found = action ? map.findInputAction(action) : nullptr;
    for (uint32_t index = 0; found && index < found->getInputCount(); ++index) {
        const Plinth::PInputs::PInputSource* source = found->getSource(index);
        ControlGlyph glyph;
        if (!source || !glyphOf(*source, device, negativeHalf, glyph))
            continue;
        bound = true;
        // Only labels are compared, and glyphs already in the caller's list count too. Left and
        // right shift both read "Shift", so binding both adds one glyph.
        const bool listed = std::any_of(glyphs.begin(), glyphs.end(),
                                        [&](const ControlGlyph& other) { return other.m_label == glyph.m_label; });
        if (!listed)
            glyphs.push_back(glyph);
    }
    return bound;
}

} // namespace Vornak::Media
