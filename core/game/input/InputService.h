#pragma once
// The world's input service: once per frame it prepares pads that have just been connected (dead
// zones, a light colour of their own) and reports pads coming and going, lets the router dispatch
// the input map's actions, keeps the cursor centred while play has captured it, and says that the
// frame's input is done. It also installs new input maps and keeps the stack of cursor modes
// (0: free and visible for menus, 1: clipped, captured and hidden for play).
#include <cstdint>

#include "base/ImmediateSource.h"
#include "base/Vector.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputActionRouter.h"
#include "game/input/InputPlatform.h"

namespace Plinth::PInputs {
class PInputMap;
} // namespace Plinth::PInputs

namespace Vornak::Input {

class InputService {
public:
    static constexpr float kStickDeadZone = 0.26f;
    static constexpr float kTriggerDeadZone = 0.2f;
    static constexpr uint32_t kCursorFree = 0;
    static constexpr uint32_t kCursorCaptured = 1;

    // The colour table starts with pad 0's colour claimed; the cursor stack holds one free mode;
    // the mapper is attached.
    InputService(Plinth::PFramework::PInputMapper& mapper, const InputOwnerList& users, InputPlatform& platform);

    void update();
    // The mapper takes the map (and normalises it), then every binding finds its action again.
    // Nothing without a mapper.
    void setInputMap(Plinth::PInputs::PInputMap* map);
    // Every binding's record goes and the router reads `mapper` from now on (null: nothing); a
    // mapper takes the current cursor mode's flag: the mouse reads the cursor's position while
    // the cursor is free.
    void attachInputMapper(Plinth::PFramework::PInputMapper* mapper);

    // The colour the pad's light shows: the entry the pad owns or, when that is taken, the first
    // free one; with none free, one drawn from the engine's random sequence.
    PadColour claimPadColour(uint32_t padIndex);
    // The colour the pad's entry of the table holds while the pad is connected; false when it owns
    // none (it is not connected, or its colour was drawn).
    bool findPadColour(uint32_t padIndex, PadColour& colour) const;

    void pushCursorMode(uint32_t mode);
    // Keeps the last mode.
    void popCursorMode();
    // Below the top only; the top's change applies at once.
    void setCursorMode(uint32_t index, uint32_t mode);
    // The top mode; free while the stack is empty (its first mode could not be stored).
    uint32_t getCursorMode() const
    {
        const uint32_t count = mCursorModes.getCount();
        return count ? mCursorModes[count - 1] : kCursorFree;
    }
    uint32_t getCursorModeCount() const { return mCursorModes.getCount(); }

    InputActionRouter& getRouter() { return mRouter; }
    Event::ImmediateSource<const PadConnectionEvent*>& getPadConnectionSource() { return mPadConnection; }

private:
    static constexpr uint32_t kColourCount = 8;
    static constexpr int32_t kFreeColour = -1;

    struct ColourEntry {
        int32_t mOwner;
        PadColour mColour;
    };

    void scanPads();
    void preparePad(uint32_t slot);
    void freePadColour(uint32_t padIndex);
    void applyCursorMode(uint32_t mode);

    Plinth::PFramework::PInputMapper* mMapper = nullptr;
    InputPlatform& mPlatform;
    InputActionRouter mRouter;
    Event::ImmediateSource<const PadConnectionEvent*> mPadConnection;
    ColourEntry mColours[kColourCount];
    bool mPadWasConnected[InputPlatform::kPadSlotCount] = {};
    Vornak::Vector<uint32_t> mCursorModes;
};

} // namespace Vornak::Input
