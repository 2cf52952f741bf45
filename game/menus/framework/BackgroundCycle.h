#pragma once
// The front end's shared animated background, on the entity named "BackgroundCycle": full-screen
// images ("Backgrounds/BG0", "Backgrounds/BG1", ... of the "BackgroundCycle" layout) that fade
// into one another every 5 s in shuffled order, and a chain-link fence ("FenceBackground") that
// slides across in front of them for the states that ask for it. The state machine activates it,
// places it behind a state's layout and resumes the image cycle once the state has entered.
#include <cstdint>

#include "base/Connection.h"
#include "base/Vector.h"
#include "game/menus/framework/UISimulationLogic.h"

namespace Vornak::dov {

class BackgroundCycle : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(BackgroundCycle);

    static constexpr const char* kBackgroundLayout = "BackgroundCycle";
    static constexpr const char* kFenceLayout = "FenceBackground";
    static constexpr float kCyclePeriod_s = 5.0f;
    static constexpr float kImageFade_s = 0.5f;
    static constexpr float kFenceFade_s = 0.5f;
    static constexpr float kFenceSlide_s = 10.0f;

    // With a "Backgrounds" window of N children: every child hidden but BG0, the cycle timer
    // started when N is at least 1, the fence hidden and the images 0 to N-1 to be shuffled.
    // Without the layout or the window nothing is set up.
    void initialise() override;

    // The next image of the shuffle fades in over the one shown last.
    void cycle(float elapsed_s = 0.0f);
    // The fence fades in and its strips slide from their laid-out places; a fade-out still
    // waiting to hide the fence is cancelled. Nothing while the fence slides. Missing fence
    // windows are reported and change nothing.
    void startFenceSlide();
    // The fence fades out and is hidden 0.5 s later. Nothing while the fence does not slide.
    void stopFenceSlide();
    void hideFence(float elapsed_s = 0.0f);
    // The cycle timer runs again; nothing when it runs or there is none.
    void resumeCycle();

    // Null when the entity has no such layout.
    Gui::Layout* getBackgroundLayout() const;
    Gui::Layout* getFenceLayout() const;

    bool isFenceSliding() const { return mFenceSliding; }
    int32_t getCurrentImage() const { return mCurrentImage; }
    const Vornak::Vector<uint32_t>& getRemainingImages() const { return mRemainingImages; }
    const Event::ConnectionHandle& getCycleTimerConnection() const { return mCycleTimerConnection; }

private:
    // An image not yet shown in this pass, drawn from the shared random counter; a new pass
    // begins when every image was shown.
    uint32_t pickShuffled();

    Vornak::Vector<uint32_t> mAllImages;
    Vornak::Vector<uint32_t> mRemainingImages;
    int32_t mCurrentImage = 0;
    bool mFenceSliding = false;
    Event::ConnectionHandle mCycleTimerConnection;
};

} // namespace Vornak::dov
