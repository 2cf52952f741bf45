#pragma once
// A development screen of one state with no behaviour of its own, standing in for a game screen.
#include "game/menus/framework/StateMachineMenu.h"

namespace Vornak::dov {

class FakeGame : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(FakeGame);

    class FakeGameState final : public State {
    public:
        const char* getName() const override { return "FakeGameState"; }
        const char* getLayoutName() const override { return "FakeGame"; }
    };

    FakeGame();

    // The state machine's, then its state current.
    void initialise() override;
    void onInputAction(NavigationDirection, Input::InputOwner*) override {}

private:
    FakeGameState mState;
};

} // namespace Vornak::dov
