#pragma once
// The HUD's notice label: rulings and big plays queue here and show one at a time, typed on a
// character per tick (the typing sound on every second one), held, then eaten away character by
// character before the next one starts. Spaces cost no tick. A notice keeps the colour it was
// pushed with. The ticks are one-shot timers of the overlay's owner, which stepping drives.
#include <cstdint>
#include <deque>
#include <string>

namespace Vornak::Game {
class SimulationComponent;
}
namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class HudFurlAndChomp {
public:
    static constexpr float kInterval_s = 1.0f / 60.0f;
    static constexpr float kHold_s = 1.25f;
    static constexpr int32_t kTypingSound = 156;

    struct Entry {
        std::string mText;
        float mInterval_s = kInterval_s;
        float mHold_s = kHold_s;
        bool mSoundToggle = true;
        int32_t mPosition = 0;
        int32_t mDirection = 1;
        std::string mColour;
    };

    // The label's text starts empty.
    void build(Gui::Window* label, Game::SimulationComponent* timers);
    // Cancels a pending tick, so that nothing reaches the queue after its owner has gone.
    void release();

    // An empty text is not queued.
    void push(const char* text, const char* colour);
    // Only the notice on screen stays; waiting ones are dropped.
    void flush();
    // Moves the label (relative position, no offsets).
    void setPosition(float xScale, float yScale);
    // The label back at its layout position and rotation.
    void restoreBasePosition();

    const std::deque<Entry>& getQueue() const { return mQueue; }
    bool isRunning() const { return mRunning; }

private:
    void start();
    void tick(float elapsed_s);
    void schedule(float seconds);

    Gui::Window* mLabel = nullptr;
    Game::SimulationComponent* mTimers = nullptr;
    std::deque<Entry> mQueue;
    bool mRunning = false;
};

} // namespace Vornak::dov
