#pragma once
// Plays one looping or long sound at its entity from the moment the level starts: the event named
// by the entity's "Event" member, from the audio system of the entity's audible component. With
// "Dynamic" true the sound follows the entity every frame and, when the event has a "Velocity"
// parameter, hears its speed. Releasing the emitter stops the sound and gives its instance back, so
// level reloads never use up an event's playbacks.
#include "engine/audio/PAudioEvent.h"
#include "engine/core/maths/Vectormath.h"
#include "game/SimulationLogic.h"

namespace Vornak::dov {

class AudioEmitter : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(AudioEmitter);

    using Vector3 = Vectormath::Scalar::Aos::Vector3;

    // An entity without "Event" stays silent; an event the audio system lacks is reported and the
    // emitter goes on without it.
    void initialise() override;
    void release() override;

    // The sound at the entity; its "Velocity" the distance moved over dt (unchanged for dt 0).
    void update(float dt);

    const Plinth::PAudio::PAudioEvent& getEvent() const { return mEvent; }
    bool hasVelocityParameter() const { return mHasVelocityParameter; }

private:
    Vector3 entityPosition() const;

    Plinth::PAudio::PAudioEvent mEvent;
    bool mHasVelocityParameter = false;
    Vector3 mLastPosition{0.0f, 0.0f, 0.0f};
};

} // namespace Vornak::dov
