#pragma once
// The base of the framework's components that follow the pause of their entity: the caller sets
// the paused flag, and the component passes pause and resume on to what it drives.
#include "engine/core/world/PComponent.h"

namespace Vornak::Game {

class PauseableComponent : public Plinth::PComponent {
public:
    PLINTH_REFLECTED_CLASS(PauseableComponent);

    PauseableComponent() = default;
    virtual ~PauseableComponent() = default;
    PauseableComponent(const PauseableComponent&) = delete;
    PauseableComponent& operator=(const PauseableComponent&) = delete;

    virtual void pause() = 0;
    virtual void resume() = 0;

    bool isPaused() const { return mPaused; }
    void setPaused(bool paused) { mPaused = paused; }
    // The flag first, so that what the component drives sees it set (clear) in its pause (resume).
    void pauseNow()
    {
        mPaused = true;
        pause();
    }
    void resumeNow()
    {
        mPaused = false;
        resume();
    }

private:
    bool mPaused = false;
};

} // namespace Vornak::Game
