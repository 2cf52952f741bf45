#pragma once
// One CEGUI animation played on one window: the handle a window wrapper makes on the first request
// for a definition's name and keeps for every later one. It owns the CEGUI animation instance and
// hands it back to CEGUI when it goes. No CEGUI exception leaves it: a speed of 0 or less is
// reported and refused.
#include "engine/core/containers/PSimpleList.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace CEGUI {
class AnimationInstance;
}

namespace Vornak::Gui {

class Window;

class Animation final : public Plinth::PBase, public Plinth::PSimpleListElement<Animation> {
public:
    PLINTH_REFLECTED_CLASS(Animation);

    // The class registry's: no instance, no window.
    Animation() = default;
    Animation(CEGUI::AnimationInstance* instance, Window* ownerWindow) : mInstance(instance), mOwnerWindow(ownerWindow)
    {
    }
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // From position 0, running, the next step not skipped.
    void start();
    // With restoreBase, the window first goes back to its wrapper's base area and rotation.
    void startFromBase(bool restoreBase);
    // Position 0, not running.
    void stop();
    bool isRunning() const;
    void pause();
    // From the kept position, the next step skipped.
    void unpause();
    void togglePause();
    void setRunning(bool run);
    // One pass lasts `seconds` of GUI time; a value giving a speed of 0 or less is reported and
    // changes nothing.
    virtual Animation& setDuration(float seconds);

    // Script methods. An animation without an instance answers the neutral value.
    const char* name() const;
    // Clamped into 0 .. the definition's length.
    void setPosition(float position);
    float getPosition() const;
    // 0 or less is reported and changes nothing.
    void setSpeed(float speed);
    float getSpeed() const;

    // The definition's length in seconds; 0 without an instance.
    float getDefinitionDuration() const;
    // The definition replays in a loop or bounces.
    bool isLooping() const;
    // The initial keyframe: applyAt(0).
    void applyInitialKeyframe() { applyAt(0.0f); }
    // The definition's values at `position` seconds (clamped into its length), without playing:
    // only the affectors that set absolute values apply.
    void applyAt(float position);

    CEGUI::AnimationInstance* getInstance() const { return mInstance; }
    Window* getOwnerWindow() const { return mOwnerWindow; }

    static void reflectRegister();

    CEGUI::AnimationInstance* mInstance = nullptr;
    Window* mOwnerWindow = nullptr;
};

} // namespace Vornak::Gui
