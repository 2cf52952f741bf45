/*
 * Turns the raw device states into the one number an action reads. A lookup by name goes through
 * the current map to an action, the action asks for the value of each of its sources, and each
 * source is read from the device slot its kind and id select. Absent or disconnected devices leave
 * a value at 0, so callers need no check of their own. Nothing is cached here: a call reads the
 * states as they are at that moment, through a reference held for the mapper's lifetime.
 */
#include "engine/input/PInputMapper.h"

#include <algorithm>
#include <cmath>

#include "engine/input/PInputAction.h"
#include "engine/input/PInputSource.h"

namespace Plinth::PFramework {

namespace {

// What mappers without devices read; no device side ever binds to such a mapper.
PInputDeviceStates& noDevices()
{
    // One object shared by all mappers made without devices; it lives until the program ends, so
    // their references stay valid.
    static PInputDeviceStates states;
    return states;
}

using namespace PInputs;
using Kind = PInputSourceKind;

// A motion of 20 reads as 1, the same as a held key. The result is not limited, so faster motion
// exceeds 1.
constexpr float kMouseDeltaScale = 0.05f;
constexpr int32_t kLeftTrigger = 17;
constexpr int32_t kRightTrigger = 18;
// The two sticks: (x, y) axis channels.
constexpr int32_t kLeftStickX = 1;
constexpr int32_t kLeftStickY = 2;
constexpr int32_t kRightStickX = 4;
constexpr int32_t kRightStickY = 5;

// Channel 0 or below means no key. The sign is tested before the cast, which would turn a negative
// channel into a huge index.
bool keyDown(const PInputKeyboardState& keyboard, int32_t channel)
{
    return channel > 0 && uint32_t(channel) < PInputKeyboardState::kChannelCount && keyboard.m_keys[channel];
}

// A button's level: the triggers' analog level, 1 for any other button that is down.
float buttonLevel(const PInputPadState& pad, int32_t channel)
{
    const int32_t index = channel - PInputPadState::kFirstButtonChannel;
    if (index < 0 || uint32_t(index) >= PInputPadState::kButtonCount)
        return 0.0f;
    const float level = pad.m_buttons[index];
    if (channel == kLeftTrigger || channel == kRightTrigger)
        return level;
    return level > 0.0f ? 1.0f : 0.0f;
}

// +level of the positive input, or -level of the negative one, which wins when both are down.
float pairValue(float positive, float negative) { return negative != 0.0f ? -negative : positive; }

// Axis channels count from 1 and the arrays from 0. There is no range check, so callers must pass
// a valid channel.
float axisReading(const PInputPadState& pad, int32_t channel) { return pad.m_axes[channel - 1]; }
float deadZone(const PInputPadState& pad, int32_t channel) { return pad.m_deadZones[channel - 1]; }

// A stick axis scales the stick's direction by its deflection (at most 1); this axis's dead zone
// counts only while the other axis rests inside its own.
float stickValue(const PInputPadState& pad, int32_t channel, int32_t otherChannel, bool isY)
{
    const float reading = axisReading(pad, channel);
    const float other = axisReading(pad, otherChannel);
    // Dividing by the length and multiplying by the limited deflection holds the stick to the unit
    // circle. At (1, 1) the length is 1.414 and each axis reads 0.707; at (0.3, 0.4) the length is
    // 0.5 and X stays 0.3.
    const float length = std::sqrt(reading * reading + other * other);
    const float deflection = std::min(length, 1.0f);
    // With both dead zones at 0.2, readings of 0.15 and 0.1 give a deflection of 0.18 and read 0.
    // If the other axis is at 0.3, the zone drops to 0 and even a reading of 0.05 passes, so
    // diagonals do not snap to an axis.
    const float effectiveDeadZone = deadZone(pad, otherChannel) > std::fabs(other) ? deadZone(pad, channel) : 0.0f;
    // The zero test also keeps a centred stick from dividing 0 by 0 below.
    if (deflection == 0.0f || effectiveDeadZone > deflection)
        return 0.0f;
    const float value = reading / length * deflection;
    return isY ? -value : value;
}

float axisValue(const PInputPadState& pad, int32_t channel)
{
    switch (channel) {
    case kLeftStickX:
        return stickValue(pad, kLeftStickX, kLeftStickY, false);
    case kLeftStickY:
        return stickValue(pad, kLeftStickY, kLeftStickX, true);
    case kRightStickX:
        return stickValue(pad, kRightStickX, kRightStickY, false);
    case kRightStickY:
        return stickValue(pad, kRightStickY, kRightStickX, true);
    default:
        // Other axes give the raw reading, with no dead zone; an unknown channel gives 0.
        return channel >= 1 && uint32_t(channel) <= PInputPadState::kAxisCount ? axisReading(pad, channel) : 0.0f;
    }
}

bool mouseButtonDown(const PInputMouseState& mouse, int32_t channel)
{
    const int32_t index = channel - PInputMouseState::kFirstButtonChannel;
    return index >= 0 && uint32_t(index) < PInputMouseState::kButtonCount && mouse.m_buttons[index];
}

template <Kind K>
float mouseDelta(const PInputMouseState& mouse, const PInputSource& source, float reading)
{
    // The cast is valid only if the source's kind is K, which the caller's switch ensures.
    const auto& delta = static_cast<const PInputSourceMouseDelta<K>&>(source);
    // The modifier key is not read.
    if (delta.m_modifierButton != 0 && !mouseButtonDown(mouse, delta.m_modifierButton))
        return 0.0f;
    // The sign is applied here but the scale is not; getSourceValue multiplies by the scale once
    // for all kinds.
    return reading * kMouseDeltaScale * source.getSign();
}

template <class Device, size_t N>
const Device* deviceAt(const Device (&devices)[N], uint32_t id)
{
    // The range is tested first, so an id beyond the array is never used as an index.
    return id < N && devices[id].m_connected ? &devices[id] : nullptr;
}

} // namespace

PInputMapper::PInputMapper() : m_devices(noDevices()) {}

float PInputMapper::getSourceValue(const PInputSource& source) const
{
    const float sign = source.getSign();
    float value = 0.0f;
    const Kind kind = source.getKind();
    switch (kind) {
    case Kind::Key:
        if (const PInputKeyboardState* keyboard = deviceAt(m_devices.m_keyboards, source.m_id)) {
            const auto& key = static_cast<const PInputSourceKey&>(source);
            // A held key converts to 1, so the result is -1, 0 or 1 before the scale.
            value = sign * pairValue(keyDown(*keyboard, key.m_positiveKey), keyDown(*keyboard, key.m_negativeKey));
        }
        break;
    case Kind::JoypadButton:
        if (const PInputPadState* pad = deviceAt(m_devices.m_pads, source.m_id)) {
            const auto& button = static_cast<const PInputSourceJoypadButton&>(source);
            value = sign * pairValue(buttonLevel(*pad, button.m_positiveButton), buttonLevel(*pad, button.m_negativeButton));
        }
        break;
    case Kind::JoypadAxis:
        if (const PInputPadState* pad = deviceAt(m_devices.m_pads, source.m_id))
            value = sign * axisValue(*pad, static_cast<const PInputSourceJoypadAxis&>(source).m_axis);
        break;
    case Kind::MouseButton:
        // The sign does not apply to mouse buttons.
        if (m_devices.m_mouse.m_connected)
            value = mouseButtonDown(m_devices.m_mouse, static_cast<const PInputSourceMouseButton&>(source).m_mouseButton);
        break;
    case Kind::MouseDeltaX:
        if (m_devices.m_mouse.m_connected)
            value = mouseDelta<Kind::MouseDeltaX>(m_devices.m_mouse, source, m_devices.m_mouse.m_deltaX);
        break;
    case Kind::MouseDeltaY:
        if (m_devices.m_mouse.m_connected)
            value = mouseDelta<Kind::MouseDeltaY>(m_devices.m_mouse, source, m_devices.m_mouse.m_deltaY);
        break;
    case Kind::MouseDeltaWheel:
        if (m_devices.m_mouse.m_connected)
            value = mouseDelta<Kind::MouseDeltaWheel>(m_devices.m_mouse, source, m_devices.m_mouse.m_wheel);
        break;
    case Kind::VisionTrackerX:
    case Kind::VisionTrackerY:
    case Kind::VisionTrackerZ:
        // The difference gives 0, 1 or 2, so the three tracker kinds must stay consecutive and in
        // X, Y, Z order.
        if (const PInputPadState* pad = deviceAt(m_devices.m_pads, source.m_id); pad && pad->m_tracked)
            value = sign * pad->m_tracker[uint32_t(kind) - uint32_t(Kind::VisionTrackerX)];
        break;
    default:
        // Every remaining kind is read as a sensor and indexed by its own number. A new kind
        // without a case lands here, so the readings must reach that far.
        if (const PInputSensorState* sensor = deviceAt(m_devices.m_sensors, source.m_id))
            value = sign * sensor->m_readings[uint32_t(kind)];
        break;
    }
    return value * source.m_scale;
}

float PInputMapper::getActionValue(const PInputAction* action) const
{
    float strongest = 0.0f;
    for (uint32_t index = 0; action && index < action->getInputCount(); ++index) {
        const PInputSource* source = action->getSource(index);
        const float value = source ? getSourceValue(*source) : 0.0f;
        // The comparison is strict and ignores the sign: 0.4, -0.9, 0.9 gives -0.9.
        if (std::fabs(value) > std::fabs(strongest))
            strongest = value;
    }
    return strongest;
}

float PInputMapper::getActionValue(const char* actionName) const
{
    return m_map ? getActionValue(m_map->findInputAction(actionName)) : 0.0f;
}

float PInputMapper::getPadAxisValue(uint32_t padSlot, int32_t axisId) const
{
    const PInputPadState* pad = deviceAt(m_devices.m_pads, padSlot);
    return pad ? axisValue(*pad, axisId) : 0.0f;
}

void PInputMapper::setInputMap(PInputMap* map)
{
    // A null map clears the current one, and lookups by name then read 0. Sources are resolved
    // because evaluation uses their channel numbers, not their semantics.
    m_map = PInputMapReference(map);
    if (map)
        map->resolveInputSources();
}

} // namespace Plinth::PFramework
