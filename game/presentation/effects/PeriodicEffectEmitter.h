#pragma once
// A stadium prop that fires an effect and a sound at its entity again and again (the stands'
// camera flashes and their clicks), each wait drawn anew between "MinDelay" and "MaxDelay"
// seconds. "VfxTemplate" names the effect, "AudioEvent" the sound, by its event name in the
// match's audio; a missing effect or sound only leaves that part out. The pending fire's handle is
// kept, so that a released emitter never fires again. Draws come from the stadium effects' own
// state, never from the game's counter.
#include "base/Connection.h"
#include "engine/core/containers/PString.h"
#include "game/SimulationLogic.h"

namespace Vornak::Graphics {
class VfxTemplate;
}

namespace Vornak::dov {

class PeriodicEffectEmitter : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(PeriodicEffectEmitter);

    // Reads the members and schedules the first fire.
    void initialise() override;
    // Cancels the pending fire.
    void release() override;

    // The effect at the entity, the sound there, and the next fire scheduled.
    void fire(float dt);

    float getMinDelay() const { return mMinDelay_s; }
    float getMaxDelay() const { return mMaxDelay_s; }
    const Graphics::VfxTemplate* getVfxTemplate() const { return mVfxTemplate; }
    const char* getAudioEventName() const { return mAudioEventName.getText(); }
    bool isFirePending() const { return bool(mPendingFire); }

private:
    void scheduleFire();

    float mMinDelay_s = 0.0f;
    float mMaxDelay_s = 0.0f;
    const Graphics::VfxTemplate* mVfxTemplate = nullptr;
    Plinth::PString mAudioEventName;
    Event::ConnectionHandle mPendingFire;
};

} // namespace Vornak::dov
