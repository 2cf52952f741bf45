#pragma once
// Evaluates input sources and actions against the device states of the frame, and keeps the
// current input map. A source's value is the device value times its sign and scale; an action's
// is the value of its strongest source. With the input devices, the mapper also holds fixed
// device slots, sums up the mouse every frame, latches the keys and pad buttons at the end of the
// frame and writes the states it evaluates from those; that side is defined beside the devices
// (PInputMapperDevices.cpp in the framework), so only programs with devices link it.
#include <cstdint>

#include "engine/input/PInputDeviceStates.h"
#include "engine/input/PInputMap.h"

namespace Plinth::PInputs {
class PInputAction;
class PInputSource;
} // namespace Plinth::PInputs

namespace Plinth::PFramework {

class PInputDeviceKeyboard;
class PInputDeviceMouse;
class PInputDevicePad;
struct PInputElement;

class PInputMapper : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PInputMapper);
    // The class and its script methods register with the framework's classes.
    static void reflectRegister();

    static constexpr uint32_t kKeyboardSlotCount = PInputDeviceStates::kKeyboardCount;
    static constexpr uint32_t kPadSlotCount = PInputDeviceStates::kPadCount;
    static constexpr uint32_t kMouseElementCount = 6;

    // The states are read at every evaluation, never copied; the device side writes them.
    explicit PInputMapper(PInputDeviceStates& devices) : m_devices(devices) {}
    // A mapper of no devices, as the class registry makes one: every source reads 0.
    PInputMapper();

    float getSourceValue(const PInputs::PInputSource& source) const;
    // 0 for a null action or one without sources; otherwise the value of largest magnitude, the
    // earlier source kept on a tie.
    float getActionValue(const PInputs::PInputAction* action) const;
    // 0 when the current map has no action of that name.
    float getActionValue(const char* actionName) const;

    // Keeps a reference to the map as the current one (the previous one is released) and
    // normalises its sources.
    void setInputMap(PInputs::PInputMap* map);
    PInputs::PInputMap* getInputMap() const { return m_map.get(); }

    // A pad stick's component by the radial dead zone (axis 1 or 4 X, 2 or 5 Y with pushing up
    // positive), or the axis reading for the others; 0 for an empty slot.
    float getPadAxisValue(uint32_t padSlot, int32_t axisId) const;

    // The device side.
    // Binds the first mouse's six records (X, Y, wheel, left, middle, right; absolute position
    // when the absolute flag is set), fills the pad slots and gives the first seven keyboards
    // their slots. Once, after the devices exist.
    void initialise();
    // Pad i of the device list takes empty slot i: its stick and trigger records are bound with a
    // dead zone of 0.2. A filled slot keeps its pad, connected or not.
    void assignPads();
    // After the devices' update: new pads, the mouse position, motion, wheel and buttons, whether
    // anything moved, and the states the evaluation reads.
    void update();
    // The end-of-frame latch: a key or pad button whose state changed since the last latch takes
    // its new state in the effective table.
    void latch();
    // Unbinds the mouse's and the pads' records and forgets the mouse.
    void release();

    // The effective tables (key id 28-283 on keyboard slot 0-6, button id 11-27 on pad slot
    // 0-17); ids or slots out of range read false.
    bool isKeyDown(int32_t keyId, uint32_t keyboardSlot) const;
    bool isButtonDown(int32_t buttonId, uint32_t padSlot) const;
    // As isKeyDown, clearing the key, so that a press is seen once.
    bool consumeKey(int32_t keyId, uint32_t keyboardSlot);
    bool isPadConnected(uint32_t padSlot) const;

    uint32_t getMouseX() const { return uint32_t(m_mouseX); }
    uint32_t getMouseY() const { return uint32_t(m_mouseY); }
    // This frame had mouse motion, a moved stick or L1 or R1 on the first pad.
    bool hadInputThisFrame() const { return m_inputSeen != 0; }
    // Left, right, middle: set once the button was held in any frame since the start.
    bool wasMouseButtonPressed(uint32_t button) const { return button < 3 && m_pressed[button] != 0; }
    // Left, right, middle: held in the last update.
    bool isMouseButtonHeld(uint32_t button) const { return button < 3 && m_held[button] != 0; }
    // The cursor flag: the mouse reads the cursor's position (true) or its motion; the mouse takes
    // it when the mapper binds it.
    void setAbsoluteMouse(bool absolute) { m_absoluteMouse = absolute ? 1 : 0; }
    bool isAbsoluteMouse() const { return m_absoluteMouse != 0; }
    bool isInitialised() const { return m_initialised != 0; }

    // Null for an empty or out-of-range slot.
    PInputDeviceKeyboard* getKeyboard(uint32_t slot) const
    {
        return slot < kKeyboardSlotCount ? m_keyboards[slot] : nullptr;
    }
    PInputDevicePad* getPad(uint32_t slot) const { return slot < kPadSlotCount ? m_pads[slot] : nullptr; }

private:
    // Writes the filled slots into the states the evaluation reads.
    void writeDeviceStates();

    PInputDeviceStates& m_devices;
    PInputs::PInputMapReference m_map;

    // X, Y, wheel, left, middle, right of the first mouse; null without one.
    PInputElement* m_mouseElements[kMouseElementCount] = {};
    PInputDevicePad* m_pads[kPadSlotCount] = {};
    PInputDeviceKeyboard* m_keyboards[kKeyboardSlotCount] = {};
    PInputDeviceMouse* m_mouse = nullptr;
    // Left, right, middle.
    uint8_t m_held[3] = {};
    uint8_t m_pressed[3] = {};
    uint8_t m_absoluteMouse = 1;
    uint8_t m_inputSeen = 0;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    int32_t m_wheel = 0;
    int32_t m_deltaX = 0;
    int32_t m_deltaY = 0;
    int32_t m_wheelDelta = 0;
    uint32_t m_initialised = 0;
};

} // namespace Plinth::PFramework
