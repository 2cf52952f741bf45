#pragma once
// The stadium's public address: it calls the batter's name when an at-bat's cinematic starts and
// plays the seventh-inning music when the home half of the seventh begins, from its entity's
// place. The call is the batter's place in his side's roster, the order the line-up was read in;
// only the first six places have a call. It waits for the match: on the first frame in which one
// runs it connects to the match's cinematics. One announcement sounds at a time, and the end of
// its cinematic cuts it.
#include <cstdint>

#include "base/Connection.h"
#include "engine/audio/PAudioEvent.h"
#include "events/GameEvents.h"
#include "game/SimulationLogic.h"

namespace Vornak::dov {

class StadiumLoudspeaker : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(StadiumLoudspeaker);

    // By roster place.
    static constexpr int32_t kBatterCalls[] = {302, 305, 304, 303, 301, 306};
    static constexpr int32_t kSeventhInningMusic = 324;
    static constexpr uint32_t kSeventhInning = 7;

    // Subscribes the deferred set-up to every frame.
    void initialise() override;
    // Drops the set-up and the match's connections, and stops the announcement.
    void release() override;

    // Connects to the match's cinematics once a match runs, then unsubscribes itself.
    void setUp(float dt);
    bool isSetUp() const { return mSetupDone; }

    void onCinematicStarting(CinematicStarting event);
    void onCinematicEnding(CinematicEnding event);

private:
    void announce(int32_t sound);

    Plinth::PAudio::PAudioEvent mAnnouncement;
    bool mSetupDone = false;
    Event::ConnectionHandle mStartingConnection;
    Event::ConnectionHandle mEndingConnection;
};

} // namespace Vornak::dov
