#pragma once
// A fade through black, on the entity named "BlackScreenTransition": its "BlackTransition"
// window plays "Alpha010" over the fade's length, and at the darkest point (half-way) the pending
// context swaps two screen entities or asks the world for another level. The context finishes
// and is forgotten when the fade ends.
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/SimulationLogic.h"
#include "game/menus/framework/ScreenEntityBuilder.h"

namespace Plinth {
class PEntity;
}
namespace Vornak::Game {
class ActivateableComponent;
}

namespace Vornak::dov {

class BlackScreenTransition : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(BlackScreenTransition);

    static constexpr const char* kEntityName = "BlackScreenTransition";
    static constexpr const char* kLayoutName = "BlackTransition";
    static constexpr const char* kWindowName = "BlackTransition";
    static constexpr const char* kFadeAnimation = "Alpha010";
    // For levels that carry none (the match makes one for its pause menu).
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/SharedUIScreens.ags#BlackScreenTransitionLayouts",
    };

    // What happens while the screen is black.
    class TransitionContext {
    public:
        virtual ~TransitionContext() = default;
        virtual Plinth::PResult perform() = 0;
        virtual void finish() = 0;
    };

    // The outgoing entity goes off (and is forgotten), then the incoming one comes on: the
    // result of the last of the two. Finishing forgets the incoming one.
    class EntityTransitionContext : public TransitionContext {
    public:
        Plinth::PResult perform() override;
        void finish() override;

        Game::ActivateableComponent* mFrom = nullptr;
        Game::ActivateableComponent* mTo = nullptr;
    };

    // The world is asked to change to the level, showing the loading-screen level meanwhile; the
    // world makes the change later. PE_NOT_INITIALISED without an application.
    class LevelTransitionContext : public TransitionContext {
    public:
        Plinth::PResult perform() override;
        void finish() override {}
        // Copies of both paths.
        void set(const char* levelPath, const char* loadingScreenPath);

        Plinth::PString mLevelPath;
        Plinth::PString mLoadingScreenPath;
    };

    // The transition starts hidden: its entity is switched off.
    void initialise() override;

    // The transition's entity on, the black window on top and fading over `duration_s`; the
    // current context performs at half of it and finishes at its end.
    void fadeThroughBlack(float duration_s);
    // The entity context with both screens, then the fade.
    void fadeBetween(Game::ActivateableComponent* from, Game::ActivateableComponent* to, float duration_s);
    // The level context with both paths, then the fade.
    void fadeToLevel(const char* levelPath, const char* loadingScreenPath, float duration_s);

    // The caller sets it to one of the two contexts before fadeThroughBlack.
    TransitionContext* mCurrentContext = nullptr;
    EntityTransitionContext mEntityContext;
    LevelTransitionContext mLevelContext;

private:
    void onFadeMidpoint(float elapsed_s);
    void onFadeEnd(float elapsed_s);
};

// The logic of the entity named "BlackScreenTransition" when it is one; null otherwise.
BlackScreenTransition* findBlackScreenTransition();
// A fade through black from one screen entity to another (either may be null: nothing goes off,
// or nothing comes on); false, nothing started, without the transition.
bool fadeToScreen(const Plinth::PEntity* from, const Plinth::PEntity* to, float duration_s);

} // namespace Vornak::dov
