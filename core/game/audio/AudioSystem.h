#pragma once
// The world's audio: the event projects of the loaded clusters, in registration order, and the
// shortcuts game code plays sounds by. An event index is a project index; the lookups without a
// bank position use the first project. The application owns the one system and hands it to the
// world, which gives it to every audible component it wires. Main thread only.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "game/world/WorldServices.h"

namespace Plinth {
class PCluster;
class PCameraProjection;
class PWorld;
} // namespace Plinth

namespace Plinth::PAudio {
class PAudioEvent;
}

namespace Vornak::Audio {

class AudioBank;

class AudioSystem : public Game::WorldAudio {
public:
    using PAudioEvent = Plinth::PAudio::PAudioEvent;
    using Vector3 = Vectormath::Scalar::Aos::Vector3;

    // Starts the audio interface. A start that fails is reported once and answers PE_OK: the game
    // runs silent, and the frame's audio work is skipped.
    Plinth::PResult initialise() override;
    // The audible component gets this system; detaching takes it away.
    void attach(Plinth::PBase& audible) override;
    void detach(Plinth::PBase& audible) override;
    // As toggleEventByIndex: the GUI stories' sounds.
    void playSoundEvent(int32_t eventIndex) override { toggleEventByIndex(eventIndex); }

    // Sorts the cluster's banks: its one event project is wrapped in an AudioBank made in the
    // cluster and joins the list, and each streamed bank plays that project's events (a failure is
    // reported, the others still wired). PE_ALREADY_SET for a second project (nothing joins),
    // PE_CORRUPT_DATA for sound banks without a project, PE_OK for a cluster without banks. Banks of
    // other types are reported and skipped.
    Plinth::PResult registerBanks(Plinth::PCluster& cluster);
    uint32_t getBankCount() const { return mBanks.getCount(); }
    AudioBank* getBank(uint32_t position) const { return position < mBanks.getCount() ? mBanks[position] : nullptr; }

    // The event of that index of the first project (or of the project at that position) into the
    // handle; PE_INSUFFICIENT_DATA without such a project, else the bank's lookup.
    Plinth::PResult getEventByIndex(int32_t index, PAudioEvent& event) const { return getEventFromBank(index, 0, event); }
    Plinth::PResult getEventFromBank(int32_t index, uint32_t bankPosition, PAudioEvent& event) const;
    // The event group's second lookup: with events indexed by project the same event.
    Plinth::PResult getEventByIndexAlt(int32_t index, PAudioEvent& event) const { return getEventFromBank(index, 0, event); }
    Plinth::PResult getEventByIndexAlt(int32_t index, uint32_t bankPosition, PAudioEvent& event) const
    {
        return getEventFromBank(index, bankPosition, event);
    }
    Plinth::PResult getEventByName(const char* name, PAudioEvent& event) const;

    // The shortcuts fetch the event into a handle of their own, which gives its instance back
    // however they end (a started one plays on). Each answers whether the lookup gave an event.
    // A 3-D event is stopped, anything else started.
    bool toggleEventByIndex(int32_t index);
    // The same, the named parameter set first; the event starts only when that worked.
    bool toggleEventByIndex(int32_t index, const char* parameter, float value);
    // Started at the position (no velocity, no orientation).
    bool playEventAt(int32_t index, const Vector3& position);
    // Placed, the named parameter set, and started only when that worked.
    bool playEventAt(int32_t index, const Vector3& position, const char* parameter, float value);

    // Once a frame: every audio emitter and listener component of the world placed, listener 0 at
    // the camera (its translation, facing its negated Z axis, its Y axis up), then the interface's
    // update. Nothing after a failed start.
    void updateFrame(const Plinth::PWorld& world, const Plinth::PCameraProjection* camera);
    // Ends the interface and forgets the projects, whose clusters go with the world.
    void shutdown();

    bool isSilent() const { return mSilent; }

private:
    Plinth::PArray<AudioBank*> mBanks;
    bool mSilent = false;
};

// Listener 0 at the camera: its translation, facing its negated Z axis, its Y axis up, no velocity.
void placeListenerAtCamera(const Plinth::PCameraProjection& camera);

} // namespace Vornak::Audio
