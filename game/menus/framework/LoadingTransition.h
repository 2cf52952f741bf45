#pragma once
// The move from one screen entity to another, on the entity named "LoadingTransition": after a
// delay the outgoing screen is switched off and the incoming one on, and while the incoming one
// is not ready (its wait condition unmet) the "LoadingTransition" layout shows instead.
#include "base/Connection.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/ActivateableComponent.h"
#include "game/SimulationLogic.h"
#include "game/menus/framework/ScreenEntityBuilder.h"

namespace Plinth {
class PEntity;
}

namespace Vornak::dov {

class LoadingTransition : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(LoadingTransition);
    using ActivationCondition = Game::ActivateableComponent::ActivationCondition;

    static constexpr const char* kEntityName = "LoadingTransition";
    static constexpr const char* kLayoutName = "LoadingTransition";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/SharedUIScreens.ags#LoadingTransitionLayouts",
        .mInput = true,
    };

    // The transition starts hidden: its entity is switched off.
    void initialise() override;

    // Either entity may be null (or lack its activateable component): that half of the switch is
    // skipped. The transition's entity comes on with its layout hidden, and the switch runs after
    // the delay, at once when it is not above 0. A new start drops an earlier wait and acts on
    // the new screens, also in a switch already scheduled. PE_OK.
    Plinth::PResult start(const Plinth::PEntity* from, const Plinth::PEntity* to, float delay_s,
                          ActivationCondition* condition);

    Game::ActivateableComponent* getFromScreen() const { return mFromScreen; }
    Game::ActivateableComponent* getToScreen() const { return mToScreen; }
    bool isWaiting() const { return static_cast<bool>(mWaitConnection); }

private:
    void switchScreens(float elapsed_s = 0.0f);
    void onWaitConditionSatisfied(bool satisfied);
    // The transition's entity goes off and the incoming screen comes on.
    void arrive();
    Game::ActivateableComponent* ownActivateable() const;

    Game::ActivateableComponent* mFromScreen = nullptr;
    Game::ActivateableComponent* mToScreen = nullptr;
    ActivationCondition* mWaitCondition = nullptr;
    Event::ConnectionHandle mWaitConnection;
};

// The logic of the entity named "LoadingTransition"; null when there is none.
LoadingTransition* findLoadingTransition();

} // namespace Vornak::dov
