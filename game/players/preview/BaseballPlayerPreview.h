#pragma once
// A player shown outside a match (a menu, the locker room, a portrait): the match player's
// character, looks, tree and bat, without his state machine, controllers or match events. He stands
// in a relaxed idle with a ball in a child actor of his own, hidden until a menu shows it; menus
// drive his animation nodes directly.
#include "game/players/BaseballPlayerSim.h"

namespace Vornak::dov {

class PreviewBall;

class BaseballPlayerPreview : public BaseballPlayerBase {
public:
    PLINTH_REFLECTED_CLASS(BaseballPlayerPreview);

    // The relaxed idle's loop parameter and the crossfade of the fidget queued between two loops.
    static constexpr float kIdleLoopParameter = 0.5f;
    static constexpr float kIdleCrossfade_s = 0.2f;

    // No roster entry and no team until setRosterEntry: a preview of nobody in particular.
    BaseballPlayerPreview();

    // The player's resources, then his ball in an actor below his own.
    void loadResources() override;
    // The character's set-up, the tree switched on and standing in the relaxed idle (loop, fidget,
    // loop), the face neutral at once and the ball hidden. A preview whose ball could not be made
    // does everything else.
    void initialise() override;

    // Null until resources are loaded, and when the ball could not be made.
    PreviewBall* getPreviewBall() const { return mPreviewBall; }

    // Stands at the foot point, turned along the facing, without a path or a turn under way.
    void warpTo(const Vectormath::Scalar::Aos::Vector3& foot, const Vectormath::Scalar::Aos::Vector2& facing);

private:
    void standInRelaxedIdle();

    PreviewBall* mPreviewBall = nullptr;
};

} // namespace Vornak::dov
