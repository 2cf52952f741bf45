#pragma once
// The held-stick step of an ego control. A stick pushed at least 0.8 one way moves the control's ego
// (or all four) by one at once, then by one per quarter second; every quarter second the rate rises
// with the steps taken (steps^1.5, at most 50 per quarter second) until the stick is released.
// The control that holds the adjuster answers what moves, where it shows and which component's
// per-frame timer paces the steps; the adjuster keeps only the running numbers.
#include <cstdint>

#include "base/Connection.h"

namespace Vornak::Game {
class SimulationComponent;
}
namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

struct UserSlot;

class EgoAdjuster {
public:
    static constexpr float kAxisThreshold = 0.8f;
    // adjustedEgo() in the control's mode of one value for all four egos.
    static constexpr uint32_t kAllEgos = 4;
    // Effect-bank indices of the click heard with each change.
    static constexpr int32_t kSoundUp = 42;
    static constexpr int32_t kSoundDown = 43;

    class Owner {
    public:
        // The slot whose egos move; null while the control takes no adjustment.
        virtual UserSlot* adjustedSlot() = 0;
        // The ego that moves (0 to 3), or kAllEgos.
        virtual uint32_t adjustedEgo() const = 0;
        // The arrow that lights while adjusting up (or down); null for none.
        virtual Gui::Window* adjustArrow(bool up) = 0;
        // The component whose per-frame timer paces the steps; null while the control has none.
        virtual Game::SimulationComponent* updateSource() = 0;
        virtual void playSound(int32_t effectIndex) = 0;
        // The label shows the slot's egos anew.
        virtual void refreshEgoDisplay() = 0;

    protected:
        ~Owner() = default;
    };

    EgoAdjuster() = default;
    // Stops a running adjustment's timer.
    ~EgoAdjuster();

    // Starts adjusting in the axis's direction, unless the owner takes no adjustment, the axis is
    // below the threshold or the adjuster already runs that way: the arrows light, the first step
    // is taken at once and the owner's timer takes the rest.
    void onAxis(float x, Owner& owner);
    void onRelease(Owner& owner);
    // Stops the timer, forgets the running numbers and unlights both arrows.
    void reset(Owner& owner);
    // One frame of `dt` seconds of a running adjustment. An owner that takes no adjustment any more
    // stops it.
    void adjust(float dt, Owner& owner);

    bool isAdjusting() const { return mAdjusting; }
    // Signed: the direction times the changes per quarter second.
    int32_t getRate() const { return mRate; }
    uint32_t getSteps() const { return mSteps; }

private:
    void onFrame(float dt, Owner* owner) { adjust(dt, *owner); }
    void disconnectTimer();

    Game::SimulationComponent* mTimerSource = nullptr;
    Event::ConnectionHandle mTimer;
    int32_t mDirection = 0;
    int32_t mRate = 0;
    uint32_t mSteps = 0;
    float mTime_s = 0.0f;
    // The change this step has made so far.
    int32_t mApplied = 0;
    bool mAdjusting = false;
};

} // namespace Vornak::dov
