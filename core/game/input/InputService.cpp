/*
 * Turns the platform's pad and cursor state into events and modes, one step per frame. Each slot's
 * connection is compared with the last frame's, and the colour table is claimed and freed around
 * the resulting events. The top of the cursor stack decides whether the cursor is recentred, and
 * the platform is told of a mode only when the top's value changes.
 */
#include "game/input/InputService.h"

#include "engine/core/maths/PRandomGenerator.h"
#include "engine/input/PInputMapper.h"

namespace Vornak::Input {

namespace {

constexpr PadColour kPadColours[] = {
    {0.0f, 0.0f, 1.0f},          {1.0f, 0.0f, 0.0f},         {0.0f, 1.0f, 0.0f},         {1.0f, 1.0f, 0.0f},
    {0.549f, 0.0627f, 0.549f},   {1.0f, 0.4824f, 0.0f},      {0.1804f, 0.8824f, 0.8588f}, {0.8314f, 0.2078f, 0.8078f},
};

struct PadInputDeadZone {
    PadInput mInput;
    float mDeadZone;
};

constexpr PadInputDeadZone kPadDeadZones[] = {
    {PadInput::LeftStickX, InputService::kStickDeadZone},   {PadInput::LeftStickY, InputService::kStickDeadZone},
    {PadInput::RightStickX, InputService::kStickDeadZone},  {PadInput::RightStickY, InputService::kStickDeadZone},
    {PadInput::LeftTrigger, InputService::kTriggerDeadZone}, {PadInput::RightTrigger, InputService::kTriggerDeadZone},
};

} // namespace

InputService::InputService(Plinth::PFramework::PInputMapper& mapper, const InputOwnerList& users,
                           InputPlatform& platform)
    : mPlatform(platform), mRouter(mapper, users)
{
    static_assert(std::size(kPadColours) == kColourCount);
    for (uint32_t index = 0; index < kColourCount; ++index)
        mColours[index] = {kFreeColour, kPadColours[index]};
    // Entry 0 is claimed before any pad connects, so a pad found earlier than pad 0 cannot take
    // it.
    claimPadColour(0);
    mCursorModes.add(kCursorFree);
    attachInputMapper(&mapper);
}

void InputService::setInputMap(Plinth::PInputs::PInputMap* map)
{
    if (!mMapper)
        return;
    mMapper->setInputMap(map);
    // The bindings search only once the mapper has the new map; the other way round they would
    // search the old one.
    mRouter.rebindAll();
}

void InputService::attachInputMapper(Plinth::PFramework::PInputMapper* mapper)
{
    mRouter.clearConnections();
    mMapper = mapper;
    mRouter.setMapper(mapper);
    if (mapper)
        mapper->setAbsoluteMouse(getCursorMode() == kCursorFree);
}

void InputService::update()
{
    scanPads();
    mRouter.dispatch();
    // Read after the dispatch, so an action that frees or captures the cursor already counts in
    // this frame.
    if (getCursorMode() == kCursorCaptured)
        mPlatform.centreCursor();
    mRouter.getUpdatedSource().raise(nullptr);
}

void InputService::scanPads()
{
    for (uint32_t slot = 0; slot < InputPlatform::kPadSlotCount; ++slot) {
        const bool connected = mPlatform.isPadConnected(slot);
        // Listeners hear of a new pad after its light is set, and of a lost one before its table
        // entry is freed, so findPadColour can still answer them.
        if (connected && !mPadWasConnected[slot]) {
            preparePad(slot);
            const PadConnectionEvent event{true, slot};
            mPadConnection.raise(&event);
        } else if (!connected && mPadWasConnected[slot]) {
            const PadConnectionEvent event{false, slot};
            mPadConnection.raise(&event);
            freePadColour(slot);
        }
        mPadWasConnected[slot] = connected;
    }
}

void InputService::preparePad(uint32_t slot)
{
    // The response starts from 0 at the edge of the dead zone, without a jump: a trigger at 0.6
    // gives (0.6 - 0.2) * 1.25 = 0.5, and 1 stays 1.
    for (const PadInputDeadZone& input : kPadDeadZones)
        mPlatform.setPadInputResponse(slot, input.mInput, input.mDeadZone, -input.mDeadZone,
                                      1.0f / (1.0f - input.mDeadZone));
    mPlatform.setPadLightColour(slot, claimPadColour(slot));
}

PadColour InputService::claimPadColour(uint32_t padIndex)
{
    // Pad 2 gets entry 2 while that is free; pad 9 has no entry of its own number and takes the
    // lowest free one.
    if (padIndex < kColourCount && mColours[padIndex].mOwner == kFreeColour) {
        mColours[padIndex].mOwner = int32_t(padIndex);
        return mColours[padIndex].mColour;
    }
    for (ColourEntry& entry : mColours) {
        if (entry.mOwner == kFreeColour) {
            entry.mOwner = int32_t(padIndex);
            return entry.mColour;
        }
    }
    // A drawn colour is not stored in the table, so there is no entry to find or free for it
    // later.
    PadColour drawn;
    drawn.mBlue = Plinth::PRandom::PRandomGenerator::generateRandomFloat01();
    drawn.mGreen = Plinth::PRandom::PRandomGenerator::generateRandomFloat01();
    drawn.mRed = Plinth::PRandom::PRandomGenerator::generateRandomFloat01();
    return drawn;
}

bool InputService::findPadColour(uint32_t padIndex, PadColour& colour) const
{
    for (const ColourEntry& entry : mColours) {
        if (entry.mOwner == int32_t(padIndex)) {
            colour = entry.mColour;
            return true;
        }
    }
    return false;
}

void InputService::freePadColour(uint32_t padIndex)
{
    for (uint32_t index = kColourCount; index-- > 0;) {
        if (mColours[index].mOwner == int32_t(padIndex)) {
            mColours[index].mOwner = kFreeColour;
            return;
        }
    }
}

void InputService::pushCursorMode(uint32_t mode)
{
    const uint32_t previous = getCursorMode();
    // A mode equal to the top is still stored, so that pushes and pops pair up: from 0, 1, 1 the
    // first pop changes nothing and the second applies 0.
    if (mCursorModes.add(mode) == Plinth::PE_OK && mode != previous)
        applyCursorMode(mode);
}

void InputService::popCursorMode()
{
    const uint32_t count = mCursorModes.getCount();
    if (count < 2)
        return;
    const uint32_t popped = getCursorMode();
    mCursorModes.setCount(count - 1);
    if (getCursorMode() != popped)
        applyCursorMode(getCursorMode());
}

void InputService::setCursorMode(uint32_t index, uint32_t mode)
{
    if (index >= mCursorModes.getCount())
        return;
    const uint32_t previous = mCursorModes[index];
    mCursorModes[index] = mode;
    // A change below the top is only stored; it applies once the entries above it are popped.
    if (index == mCursorModes.getCount() - 1 && mode != previous)
        applyCursorMode(mode);
}

void InputService::applyCursorMode(uint32_t mode)
{
    mPlatform.setCursorCaptured(mode == kCursorCaptured);
    mPlatform.centreCursor();
    mPlatform.setGuiCursorVisible(mode == kCursorFree);
}

} // namespace Vornak::Input
