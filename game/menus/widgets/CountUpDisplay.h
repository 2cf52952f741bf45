#pragma once
// A number window that counts towards a new value tick by tick (the HUD's star points, the
// experience screen's totals). A count splits its distance into `steps` equal whole steps; each
// tick adds one, the last whatever is left. A distance shorter than the steps moves one unit a
// tick, so every count ends at its value and raises `finished` once with it. A cue may sound while
// a count runs.
#include <cstdint>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "engine/audio/PAudioEvent.h"
#include "game/menus/widgets/NumberLabel.h"

namespace Vornak::Audio {
class AudioSystem;
}
namespace Vornak::Game {
class SimulationComponent;
}

namespace Vornak::dov {

class CountUpDisplay {
public:
    static constexpr int32_t kNoCue = -1;

    struct Settings {
        // Digits grouped by thousands ("1,250") instead of "%d".
        bool mGrouped = false;
        // The sound event that plays while a count runs; kNoCue for none.
        int32_t mCueIndex = kNoCue;
        int32_t mSteps = 10;
        float mTickInterval_s = 0.05f;
    };

    // The ticks and the delayed starts run on the owner's timers (game time), which must outlive
    // the display; the cue is the audio system's event of that index (none without audio). A null
    // window counts unseen.
    CountUpDisplay(Gui::Window* text, Game::SimulationComponent& owner, const Settings& settings,
                   Audio::AudioSystem* audio = nullptr);
    ~CountUpDisplay();
    CountUpDisplay(const CountUpDisplay&) = delete;
    CountUpDisplay& operator=(const CountUpDisplay&) = delete;

    // Shows the value at once; a running count goes on from it.
    void setValue(int32_t value);
    // Counts from the shown value to `value`, starting now (delay 0) or after `delay_s`.
    void countTo(int32_t value, float delay_s);
    // The next counts take `steps` ticks of `step_s` each: the tick moves to a new repeating timer,
    // which waits for countTo.
    void setCountTiming(float step_s, int32_t steps);

    template <typename Owner, typename Result, typename Declarer>
    Event::ConnectionHandle connectFinished(Result (Declarer::*handler)(int32_t), Owner* owner)
    {
        return mFinished.connect(handler, owner);
    }

    int32_t getDisplayed() const { return mDisplayed; }
    int32_t getRemaining() const { return mRemaining; }
    int32_t getStep() const { return mStep; }
    bool isCounting() const { return mCounting; }

private:
    void startCount(float);
    void tick(float);
    void finishCount();

    NumberLabel mText;
    Game::SimulationComponent& mOwner;
    Settings mSettings;
    int32_t mDisplayed = 0;
    int32_t mRemaining = 0;
    int32_t mStep = 1;
    Event::ConnectionHandle mTickConnection;
    Event::ImmediateSource<int32_t> mFinished;
    Plinth::PAudio::PAudioEvent mCue;
    bool mCounting = false;
};

} // namespace Vornak::dov
